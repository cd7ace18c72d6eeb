#!/usr/bin/env python3
"""Writes a straight rectangular channel as a 2dm mesh.

The rectangle [0, length] x [0, width] is cut into nx x ny squares (rectangles), each split
into two counterclockwise triangles. Nodes are numbered row by row from the lower left
corner; every element carries material id 1 (2 downstream of --dam X, for elements whose
centroid lies at x > X) and, as its elevation, the bed of a plane sloping down along x:
z = z0 - slope * x at the element's centroid. The two nodestrings run
across the channel: "inflow" along x = 0 and "outflow" along x = length, both from y = 0
to y = width.

    make_channel_mesh.py OUTPUT [--nx N] [--ny N] [--length L] [--width W] [--z0 Z] [--slope S] [--dam X]
"""
import argparse


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("output")
    p.add_argument("--nx", type=int, default=3)
    p.add_argument("--ny", type=int, default=1)
    p.add_argument("--length", type=float, default=30.0)
    p.add_argument("--width", type=float, default=10.0)
    p.add_argument("--z0", type=float, default=1.0)
    p.add_argument("--slope", type=float, default=0.001)
    p.add_argument("--dam", type=float, default=None)
    a = p.parse_args()

    def node(i, j):  # column i (along x), row j (along y), ids from 1
        return j * (a.nx + 1) + i + 1

    def xy(i, j):
        return a.length * i / a.nx, a.width * j / a.ny

    lines = ["MESH2D", "NUM_MATERIALS_PER_ELEM 2"]
    element = 0
    for j in range(a.ny):
        for i in range(a.nx):
            quad = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            for tri in ((quad[0], quad[1], quad[2]), (quad[0], quad[2], quad[3])):
                element += 1
                xc = sum(xy(*c)[0] for c in tri) / 3.0
                ids = " ".join(str(node(*c)) for c in tri)
                material = 2 if a.dam is not None and xc > a.dam else 1
                lines.append("E3T %d %s %d %.12g" % (element, ids, material, a.z0 - a.slope * xc))
    for j in range(a.ny + 1):
        for i in range(a.nx + 1):
            x, y = xy(i, j)
            lines.append("ND %d %.12g %.12g %.12g" % (node(i, j), x, y, a.z0 - a.slope * x))
    for name, i in (("inflow", 0), ("outflow", a.nx)):
        ids = [node(i, j) for j in range(a.ny + 1)]
        ids[-1] = -ids[-1]  # 2dm marks a nodestring's last node with a minus sign
        lines.append("NS " + " ".join(str(n) for n in ids) + " " + name)
    with open(a.output, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
