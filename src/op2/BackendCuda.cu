// The device back end compiled by nvcc for a CUDA device.
#include "op2/BackendDevice.cpp"
