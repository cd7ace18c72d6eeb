// Compiles one loop with nvcc: the kernel body is a __host__ __device__ function that the
// host back end runs through op_par_loop and that a __global__ function calls with the
// very same argument passing. Only the host part runs (no device is needed).
#include <cstdio>
#include <vector>

#include "op2/op2.h"

OP_FUN void nvcc_axpy(const double* a, const double** nbr, double* y) { y[0] += 2.0 * a[0] + nbr[0][0] + nbr[1][0]; }

using AxpyBody = op2::detail::Body<decltype(&nvcc_axpy), &nvcc_axpy, std::make_index_sequence<3>>;

__global__ void nvcc_axpy_device(const op2::detail::ArgView* views, int n) {
  const int e = blockIdx.x * blockDim.x + threadIdx.x;
  void* scratch[2];
  if (e < n) AxpyBody::element(views, e, scratch, nullptr);
}

int main() {
  op_init(0, nullptr, 0);
  const int n = 4;
  std::vector<double> a = {1, 2, 3, 4}, y(n, 0.0);
  std::vector<int> pairs = {1, 2, 2, 3, 3, 0, 0, 1};
  op_set s = op_decl_set(n, "s");
  op_map m = op_decl_map(s, s, 2, pairs.data(), "pairs");
  op_dat da = op_decl_dat(s, 1, "double", a.data(), "a"), dy = op_decl_dat(s, 1, "double", y.data(), "y");
  op_par_loop(nvcc_axpy, "axpy", s, op_arg_dat(da, -1, OP_ID, 1, "double", OP_READ),
              op_arg_dat(da, -2, m, 1, "double", OP_READ), op_arg_dat(dy, -1, OP_ID, 1, "double", OP_INC));
  op_exit();
  const bool ok = y[0] == 7.0 && y[1] == 11.0 && y[2] == 11.0 && y[3] == 11.0;
  std::printf("host loop through the nvcc-compiled body: %s\n", ok ? "ok" : "wrong");
  return ok ? 0 : 1;
}
