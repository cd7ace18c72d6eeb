# Reads an XDMF file with ParaView's XDMF reader and prints, for every time step, the
# cell arrays it delivers as one JSON line prefixed with "JSON:".
import json
import sys

from paraview.simple import XDMFReader

reader = XDMFReader(FileNames=[sys.argv[1]])
reader.UpdatePipelineInformation()
times = list(reader.TimestepValues) if reader.TimestepValues else [0.0]
result = {"times": times, "steps": []}
for t in times:
    reader.UpdatePipeline(t)
    data = reader.GetClientSideObject().GetOutputDataObject(0)
    if data.IsA("vtkMultiBlockDataSet"):
        data = data.GetBlock(0)
    cells = data.GetCellData()
    step = {"cells": data.GetNumberOfCells(), "arrays": {}}
    for i in range(cells.GetNumberOfArrays()):
        array = cells.GetArray(i)
        n, c = array.GetNumberOfTuples(), array.GetNumberOfComponents()
        step["arrays"][array.GetName()] = {
            "tuples": n,
            "components": c,
            "type": array.GetDataTypeAsString(),
            "values": [array.GetComponent(k, j) for k in range(n) for j in range(c)],
        }
    result["steps"].append(step)
print("JSON:" + json.dumps(result))
