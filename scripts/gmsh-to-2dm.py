#!/usr/bin/env python3
"""Converts a triangle mesh of gmsh (ASCII msh format 2) into a 2dm mesh for the setup.

    gmsh-to-2dm.py MESH.msh MESH.2dm

- every node becomes an ND card (x, y and z as gmsh gives them);
- every triangle becomes an E3T card, its nodes counterclockwise, its material the number of
  its physical surface (1 without one) and its elevation the mean z of its three nodes;
- every named physical curve becomes an NS card (a nodestring for boundaries and STRINGDEF),
  its segments joined into one line of nodes; blanks in the name become "_".

Make the msh file with  gmsh -2 -format msh2 MODEL.geo -o MESH.msh
"""
import sys


def sections(lines):
    """The lines of each $Name ... $EndName block of the file."""
    found, name, body = {}, None, []
    for line in lines:
        line = line.strip()
        if line.startswith("$End"):
            found[name] = body
            name = None
        elif line.startswith("$"):
            name, body = line[1:], []
        elif name is not None:
            body.append(line)
    return found


def chain(segments, name):
    """The nodes of a curve given as segments, in their order along it."""
    following = {}
    for a, b in segments:
        following[a] = b
    starts = set(following) - set(following.values())
    if len(starts) != 1 or len(following) != len(segments):
        sys.exit("gmsh-to-2dm: physical curve <%s> is not one open line of segments" % name)
    node = starts.pop()
    nodes = [node]
    while node in following:
        node = following[node]
        nodes.append(node)
    return nodes


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        blocks = sections(f.read().split("\n"))
    if blocks.get("MeshFormat", [""])[0].split()[:1] != ["2.2"]:
        sys.exit("gmsh-to-2dm: %s is not in msh format 2 (write it with gmsh -format msh2)" % sys.argv[1])
    names = {}
    for line in blocks.get("PhysicalNames", [])[1:]:
        dim, tag, name = line.split(maxsplit=2)
        names[(int(dim), int(tag))] = name.strip('"').replace(" ", "_")
    nodes = {}
    for line in blocks["Nodes"][1:]:
        i, x, y, z = line.split()
        nodes[i] = (float(x), float(y), float(z))
    triangles, curves = [], {}
    for line in blocks["Elements"][1:]:
        f = line.split()
        kind, ntags = int(f[1]), int(f[2])
        physical = int(f[3]) if ntags > 0 else 0
        ids = f[3 + ntags:]
        if kind == 2:
            triangles.append((ids, physical or 1))
        elif kind == 1 and (1, physical) in names:
            curves.setdefault(names[(1, physical)], []).append((ids[0], ids[1]))
    out = ["MESH2D", "NUM_MATERIALS_PER_ELEM 2"]
    for k, (ids, material) in enumerate(triangles, 1):
        (x1, y1, _), (x2, y2, _), (x3, y3, _) = (nodes[i] for i in ids)
        if (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1) < 0:
            ids = [ids[0], ids[2], ids[1]]
        z = sum(nodes[i][2] for i in ids) / 3.0
        out.append("E3T %d %s %s %s %d %.12g" % (k, ids[0], ids[1], ids[2], material, z))
    for i, (x, y, z) in nodes.items():
        out.append("ND %s %.12g %.12g %.12g" % (i, x, y, z))
    for name, segments in sorted(curves.items()):
        line = chain(segments, name)
        out.append("NS " + " ".join(line[:-1]) + " -" + line[-1] + " " + name)
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
