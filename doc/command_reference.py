#!/usr/bin/env python3
"""Writes the manual's command-file reference (groff ms with tbl tables) from the
schemas that the programs check their command files against, so that the reference
names every key the programs know, with its type, presence, default, range, unit and
description.

    command_reference.py OUT setup.json simulation.json results.json
"""
import json
import re
import sys

FILES = [
    ("model.json", "setup command file", "the setup program QZv3_Velmaro_setup"),
    ("simulation.json", "simulation command file", "every simulation build"),
    ("results.json", "results command file", "the results program QZv3_Velmaro_results"),
]

# A unit as the descriptions state it: in brackets, as a bare unit in parentheses at
# the end, or in words.
BRACKETED = re.compile(r"\[([^\]]+)\]")
PARENTHESISED = re.compile(r"\(([A-Za-z0-9/^]+)\)\.?\s*$")


def unit_of(node):
    text = node.get("description", "")
    if node.get("type") == "array" and isinstance(node.get("items"), dict):
        text = text or node["items"].get("description", "")
    if node.get("type") == "string":
        # A file's unit is that of its columns; other texts have none.
        return ", ".join(BRACKETED.findall(text)) if node.get("format") == "uri" else ""
    found = BRACKETED.search(text) or PARENTHESISED.search(text)
    if found:
        return found.group(1)
    if "in seconds" in text:
        return "s"
    if "depends on" in text:
        return "by type"
    return ""


def escape(text):
    """Text safe inside a tbl text block or a filled line: no requests, no escapes."""
    text = text.replace("\\", "\\e")
    return "\n".join("\\&" + line.strip() for line in text.split("\n") if line.strip())


def code(text, breakable=False):
    """Text in the code font; where `breakable`, long words may break after an underscore."""
    text = text.replace("\\", "\\e")
    if breakable:
        text = text.replace("_", "_\\:").replace("/", "/\\:")
    return "\\f(CW" + text + "\\fP"


def type_of(node):
    kind = node.get("type", "any")
    if kind == "string" and node.get("format") == "uri":
        return "file name"
    if kind == "array":
        items = node.get("items", {})
        inner = items.get("type", "value") if isinstance(items, dict) else "value"
        words = {"object": "objects", "number": "numbers", "integer": "integers", "string": "strings"}
        return "list of " + words.get(inner, inner + "s")
    return kind


class Written(str):
    """A number as the schema writes it (1.0e12 stays 1.0e12)."""


def number(value):
    return str(value) if isinstance(value, Written) else json.dumps(value)


def range_of(node):
    parts = []
    if "minimum" in node:
        sign = "> " if node.get("exclusiveMinimum") is True else "\\(>= "
        parts.append(sign + number(node["minimum"]))
    if "maximum" in node:
        sign = "< " if node.get("exclusiveMaximum") is True else "\\(<= "
        parts.append(sign + number(node["maximum"]))
    options = node.get("enum")
    if options is None and node.get("type") == "array" and isinstance(node.get("items"), dict):
        options = node["items"].get("enum")
    if options is not None:
        parts.append("one of " + ", ".join(code(option, True) for option in options))
    reference = node.get("requiredIn")
    if isinstance(reference, dict):
        parts.append("the %s of an element of %s" % (code(reference.get("itemProperty", ""), True),
                                                     code(reference.get("$array_ref", "").lstrip("/"), True)))
    return "; ".join(parts)


def variant_keys(schema):
    """Keys that some alternative of the object's "oneOf" requires, recursively."""
    keys = set()
    for case in schema.get("oneOf", []):
        keys.update(case.get("required", []))
        keys.update(variant_keys(case))
    return keys


def presence_of(key, schema):
    if key in schema.get("required", []) or key == switch_variable(schema):
        return "required"
    if key in schema.get("optional", []):
        return "optional"
    if key in variant_keys(schema):
        return "by variant"
    return "allowed"


def switch_variable(schema):
    cases = schema.get("oneOf", [])
    if cases and all(isinstance(case.get("properties"), dict) and len(case["properties"]) == 1 for case in cases):
        return next(iter(cases[0]["properties"]))
    return None


def requirement_text(case):
    parts = []
    required = case.get("required", [])
    if required:
        parts.append("requires " + ", ".join(code(key) for key in required))
    alternatives = [inner.get("required", []) for inner in case.get("oneOf", [])]
    if alternatives:
        parts.append("exactly one of " + ", ".join(" and ".join(code(key) for key in keys) for keys in alternatives))
    return "; ".join(parts) if parts else "nothing further"


def variants(schema, out):
    cases = schema.get("oneOf")
    if not cases:
        return
    variable = switch_variable(schema)
    out.append(".LP")
    if variable is None:
        out.append("Exactly one of these must be given: " +
                   ", ".join(" and ".join(code(key) for key in case.get("required", [])) for case in cases) + ".")
        return
    out.append("Each value of %s asks for its own keys:" % code(variable))
    for case in cases:
        value = case["properties"][variable].get("const", "")
        out.append(".IP \\(bu 3")
        out.append("%s: %s." % (code(value), requirement_text(case)))


def table(path, schema, out):
    properties = schema.get("properties", {})
    out.append(".LP")
    out.append(".ne 6v")
    out.append("\\fB%s\\fP" % path.replace("\\", "\\e"))
    if schema.get("description"):
        out.append(".br")
        out.append(escape(schema["description"]))
    if not properties:
        out.append(".br")
        out.append("No keys.")
        return
    # Small type, lines not adjusted: the columns are narrow.
    out.append(".ps 8")
    out.append(".vs 10p")
    out.append(".na")
    out.append(".nh")
    out.append(".TS H")
    out.append("tab(|) box;")
    out.append("lB2 lB2 lB2 lB2 lB")
    out.append("lf(CW)2 lw(0.9i)2 l2 lw(1.0i)2 lw(1.8i).")
    out.append("Key|Type [unit]|Default|Range|Description")
    out.append("_")
    out.append(".TH")
    for key, node in properties.items():
        if not isinstance(node, dict):
            continue
        unit = unit_of(node)
        kind = type_of(node) + (" [%s]" % unit if unit else "")
        default = number(node["default"]) if "default" in node else ""
        cells = [
            key,
            "T{\n%s, %s\nT}" % (escape(kind), presence_of(key, schema)),
            default.replace("\\", "\\e"),
            "T{\n%s\nT}" % (range_of(node) or "\\&"),
            "T{\n%s\nT}" % (escape(node.get("description", "")) or "\\&"),
        ]
        out.append("|".join(cells))
    out.append(".TE")
    out.append(".ad")
    out.append(".ps")
    out.append(".vs")


def objects(path, schema, out):
    """The object at `path` and every object below it, in the schema's order."""
    if schema.get("type") == "object" or "properties" in schema:
        table(path, schema, out)
        variants(schema, out)
    for key, node in schema.get("properties", {}).items():
        if not isinstance(node, dict):
            continue
        child = path + "/" + key
        if node.get("type") == "object" or "properties" in node:
            objects(child, node, out)
        items = node.get("items")
        if node.get("type") == "array" and isinstance(items, dict) and (items.get("type") == "object" or
                                                                          "properties" in items):
            objects(child + "[]", items, out)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    out = [
        '.\\" Generated by doc/command_reference.py from src/schemas: edit the schemas, not this text.',
        ".NH 1",
        "Command-file reference",
        ".PP",
        "This reference is made from the schemas that the programs check their command files against,",
        "so it names every key they know.",
        "A path names an object by the keys that lead to it from the top;",
        "\\f(CW[]\\fP stands for the elements of a list.",
        "In the column Type,",
        ".I required",
        "keys must be given,",
        ".I optional",
        "and",
        ".I allowed",
        "keys may be,",
        "and keys",
        '.I "by variant"',
        "are asked for by the value of another key, as listed below the table.",
        "A default is what the window fills in when it adds the key; a key that is not given is not read.",
        "Units are those the descriptions state;",
        '.I "by type"',
        "means the unit follows the type chosen beside the value.",
    ]
    for (name, what, reader), source in zip(FILES, sys.argv[2:]):
        with open(source, encoding="utf-8") as handle:
            schema = json.load(handle, parse_float=Written, parse_int=Written)
        out.append(".NH 2")
        out.append("The %s %s" % (what, name))
        out.append(".PP")
        out.append("Read by %s." % reader)
        for key, node in schema.get("properties", {}).items():
            objects(key, node, out)
    with open(sys.argv[1], "w", encoding="utf-8") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
