#!/usr/bin/env python3
"""Meshes a 20 m x 10 m rectangle with gmsh and converts it to a 2dm file.

    gmsh_to_2dm.py WORKDIR

Writes WORKDIR/rect.geo, lets gmsh triangulate it (msh format 2) and writes WORKDIR/rect.2dm
with one E3T card per triangle (material 1, elevation 0), one ND card per node and the
nodestring "left" along the physical line on x = 0.
"""
import os
import subprocess
import sys

GEO = """
lc = 2.5;
Point(1) = {0, 0, 0, lc};
Point(2) = {20, 0, 0, lc};
Point(3) = {20, 10, 0, lc};
Point(4) = {0, 10, 0, lc};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 1};
Curve Loop(1) = {1, 2, 3, 4};
Plane Surface(1) = {1};
Physical Curve(10) = {4};
Physical Surface(1) = {1};
"""


def main():
    work = sys.argv[1]
    geo = os.path.join(work, "rect.geo")
    msh = os.path.join(work, "rect.msh")
    with open(geo, "w") as f:
        f.write(GEO)
    subprocess.run(["gmsh", "-2", "-format", "msh2", "-o", msh, geo], check=True, stdout=subprocess.DEVNULL)
    lines = open(msh).read().split("\n")
    nodes, triangles, left = [], [], []
    i = 0
    while i < len(lines):
        if lines[i] == "$Nodes":
            n = int(lines[i + 1])
            nodes = [lines[i + 2 + k].split() for k in range(n)]
            i += n + 2
        elif lines[i] == "$Elements":
            n = int(lines[i + 1])
            for k in range(n):
                f = lines[i + 2 + k].split()
                etype, ntags = int(f[1]), int(f[2])
                ids = f[3 + ntags:]
                if etype == 2:
                    triangles.append(ids)
                elif etype == 1 and f[3] == "10":
                    left.append(ids)
            i += n + 2
        else:
            i += 1
    # The physical line on x = 0 runs from (0, 10) to (0, 0) as segments in order.
    chain = [left[0][0]] + [seg[1] for seg in left]
    out = ["MESH2D"]
    for k, t in enumerate(triangles, 1):
        out.append("E3T %d %s %s %s 1 0" % (k, t[0], t[1], t[2]))
    for n in nodes:
        out.append("ND %s %s %s %s" % (n[0], n[1], n[2], n[3]))
    out.append("NS " + " ".join(chain[:-1]) + " -" + chain[-1] + " left")
    with open(os.path.join(work, "rect.2dm"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
