// River reach for the example: 800 m of a straight compound channel on a slope of 1 per mille,
// its bed at 100 m above datum at the inflow. Across the valley (y, 100 m): the left
// floodplain (0-35 m), the left bank (35-40 m), the main channel (40-60 m, 1.5 m below the
// floodplains), the right bank (60-65 m) and the right floodplain (65-100 m) with a building
// (x 420-450 m, y 75-90 m) that the water flows around. Every surface is planar, so each
// node's z is the bed elevation there.
//
//   gmsh -2 -format msh2 river.geo -o river.msh
//   python3 ../../scripts/gmsh-to-2dm.py river.msh river.2dm
//
// Physical surfaces become material ids (1 channel and banks, 2 floodplains), named physical
// curves nodestrings: "inflow" across the main channel at x = 0, "outflow" across the whole
// valley at x = 800 m. Both run in +y.

len = 800;
slope = 0.001;
z0 = 100;
bank = 1.5;          // floodplain above the channel bed
lcChannel = 8;
lcPlain = 16;

ys[] = {0, 35, 40, 60, 65, 100};
dz[] = {bank, bank, 0, 0, bank, bank};
lc[] = {lcPlain, lcChannel, lcChannel, lcChannel, lcChannel, lcPlain};

For k In {0 : 5}
  Point(1 + k) = {0, ys[k], z0 + dz[k], lc[k]};
  Point(11 + k) = {len, ys[k], z0 - slope * len + dz[k], lc[k]};
EndFor

// Cross lines at both ends (in +y), long lines along the valley (in +x).
For k In {0 : 4}
  Line(1 + k) = {1 + k, 2 + k};
  Line(11 + k) = {11 + k, 12 + k};
EndFor
For k In {0 : 5}
  Line(21 + k) = {1 + k, 11 + k};
EndFor

// The building on the right floodplain.
xb0 = 420; xb1 = 450; yb0 = 75; yb1 = 90;
Point(31) = {xb0, yb0, z0 - slope * xb0 + bank, lcChannel};
Point(32) = {xb1, yb0, z0 - slope * xb1 + bank, lcChannel};
Point(33) = {xb1, yb1, z0 - slope * xb1 + bank, lcChannel};
Point(34) = {xb0, yb1, z0 - slope * xb0 + bank, lcChannel};
Line(31) = {31, 32};
Line(32) = {32, 33};
Line(33) = {33, 34};
Line(34) = {34, 31};
Curve Loop(30) = {31, 32, 33, 34};

For k In {0 : 4}
  Curve Loop(1 + k) = {21 + k, 11 + k, -(22 + k), -(1 + k)};
EndFor
Plane Surface(1) = {1};
Plane Surface(2) = {2};
Plane Surface(3) = {3};
Plane Surface(4) = {4};
Plane Surface(5) = {5, 30};

Physical Surface(1) = {2, 3, 4};
Physical Surface(2) = {1, 5};
Physical Curve("inflow") = {3};
Physical Curve("outflow") = {11, 12, 13, 14, 15};
