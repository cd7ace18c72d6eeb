"""Opens an exported XDMF file with ParaView's XDMF reader and checks every time step
against the HDF5 data it stands for.

usage: pvpython check_xdmf.py <results.xdmf> <results.h5> <aux.h5> <attribute> ...

Every listed attribute must be present in every time step with one tuple per cell
(three components for vectors) and hold exactly the values of the stored or computed
HDF5 data, in double precision. Prints "OK <steps> <attributes>" on success and exits 1
with a reason otherwise.
"""
import sys

import h5py
import numpy as np
from paraview import servermanager, simple
from vtk.numpy_interface import dataset_adapter as dsa

xdmf, results_name, aux_name = sys.argv[1:4]
wanted = sys.argv[4:]
results = h5py.File(results_name, "r")
aux = h5py.File(aux_name, "r")
min_depth = float(results["Parameters/MinWaterDepth"][0]) if "Parameters/MinWaterDepth" in results else 0.0


def fail(message):
    print("FAIL " + message)
    sys.exit(1)


def output_times():
    """Stored time -> position over every output series, invalidated ones left out."""
    times = {}
    for set_name, group in results["RESULTS"].items():
        for data_name, series in group.items():
            for position_text, dataset in series.items():
                t = float(dataset.attrs["t"])
                if t >= 0.0:
                    times.setdefault(t, int(position_text))
    return times


def column_data(path, position):
    """A data array at an output position, or its time-invariant copy."""
    series = "RESULTS/%s/%07i" % (path, position)
    if series in results:
        return np.asarray(results[series], dtype=np.float64)
    return np.asarray(results[path], dtype=np.float64)


def with_zero(x, y):
    return np.column_stack([x, y, np.zeros_like(x)])


def velocity(position):
    state = column_data("CellsAll/HydState", position)
    depth = state[:, 0] - column_data("CellsAll/BottomEl", position)[:, 0]
    with np.errstate(divide="ignore", invalid="ignore"):
        u = np.where(min_depth > depth, 0.0, state[:, 1] / depth)
        v = np.where(min_depth > depth, 0.0, state[:, 2] / depth)
    return u, v


def stored_aux(name, position):
    return np.asarray(aux["%s/%d" % (name, position)], dtype=np.float64)


def expected(name, position):
    """(values from the HDF5 files, independent recomputation or None)."""
    state = lambda: column_data("CellsAll/HydState", position)
    bed = lambda p: column_data("CellsAll/BottomEl", p)[:, 0]
    flood = lambda k: column_data("CellsAll/FloodVar", 0)[:, k]
    if name == "water_surface":
        return state()[:, 0], None
    if name == "water_depth":
        return state()[:, 0] - bed(position), None
    if name == "bottom_elevation":
        return bed(position), None
    if name == "delta_z":
        return bed(position) - bed(0), None
    if name == "friction_chezy":
        return column_data("CellsAll/ChezyCoe", position)[:, 0], None
    if name == "spec_discharge":
        return with_zero(state()[:, 1], state()[:, 2]), None
    if name == "flow_curvature":
        return column_data("CellsAll/FlowCurv", position)[:, 0], None
    if name == "flow_radius":
        with np.errstate(divide="ignore"):
            return stored_aux(name, position)[:, 0], 1.0 / column_data("CellsAll/FlowCurv", position)[:, 0]
    if name == "flow_velocity":
        stored = stored_aux(name, position)
        return with_zero(stored[:, 0], stored[:, 1]), with_zero(*velocity(position))
    if name == "flow_velocity_abs":
        u, v = velocity(position)
        return stored_aux(name, position)[:, 0], np.sqrt(u * u + v * v)
    suffixes = {"_t": 0, "_h": 1, "_v": 2, "_q": 3}
    if name.startswith("flood_tracking") and name[-2:] in suffixes:
        return flood(suffixes[name[-2:]]), None
    fail("no expectation for " + name)


def same(a, b):
    return a.shape == b.shape and np.array_equal(a, b, equal_nan=True)


reader = simple.XDMFReader(FileNames=[xdmf])
reader.UpdatePipelineInformation()
times = output_times()
steps = list(reader.TimestepValues) if reader.TimestepValues else []
if len(steps) == 0 and len(times) == 1:
    steps = [0.0]
if sorted(round(s, 6) for s in steps) != sorted(round(t, 6) for t in times):
    fail("time steps %s, stored times %s" % (steps, sorted(times)))
n_cells = results["CellsAll/Topology"].shape[0]

for step in steps:
    position = times[min(times, key=lambda t: abs(t - step))]
    reader.UpdatePipeline(step)
    grid = dsa.WrapDataObject(servermanager.Fetch(reader))
    if grid.GetNumberOfCells() != n_cells:
        fail("t=%g: %d cells, expected %d" % (step, grid.GetNumberOfCells(), n_cells))
    for name in wanted:
        array = grid.CellData[name]
        if array is None or isinstance(array, dsa.VTKNoneArray):
            fail("t=%g: attribute %s missing" % (step, name))
        vtk_array = grid.GetCellData().GetArray(name)
        if vtk_array.GetDataTypeAsString() != "double":
            fail("t=%g: %s is %s, not double" % (step, name, vtk_array.GetDataTypeAsString()))
        values = np.asarray(array, dtype=np.float64)
        stored, recomputed = expected(name, position)
        if values.shape[0] != n_cells:
            fail("t=%g: %s has %d tuples" % (step, name, values.shape[0]))
        if stored.ndim == 2 and (values.ndim != 2 or values.shape[1] != 3):
            fail("t=%g: vector %s has shape %s" % (step, name, values.shape))
        if not same(values, stored):
            fail("t=%g: %s is %s, HDF5 holds %s" % (step, name, values.tolist(), stored.tolist()))
        if recomputed is not None and not np.allclose(values, recomputed, rtol=1e-14, atol=0.0, equal_nan=True):
            fail("t=%g: %s is %s, recomputed %s" % (step, name, values.tolist(), recomputed.tolist()))

print("OK %d %d" % (len(steps), len(wanted)))
