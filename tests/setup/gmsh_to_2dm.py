#!/usr/bin/env python3
"""Meshes a 20 m x 10 m rectangle with gmsh and converts it with the project's converter.

    gmsh_to_2dm.py WORKDIR

Writes WORKDIR/rect.geo, lets gmsh triangulate it (msh format 2) and converts WORKDIR/rect.msh
with scripts/gmsh-to-2dm.py into WORKDIR/rect.2dm: material 1, elevation 0 and the nodestring
"left" along the physical curve on x = 0.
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
Physical Curve("left", 10) = {4};
Physical Surface(1) = {1};
"""

CONVERTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "gmsh-to-2dm.py")


def main():
    work = sys.argv[1]
    geo = os.path.join(work, "rect.geo")
    msh = os.path.join(work, "rect.msh")
    with open(geo, "w") as f:
        f.write(GEO)
    subprocess.run(["gmsh", "-2", "-format", "msh2", "-o", msh, geo], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, CONVERTER, msh, os.path.join(work, "rect.2dm")], check=True)


if __name__ == "__main__":
    main()
