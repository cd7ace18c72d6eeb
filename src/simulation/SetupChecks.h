#pragma once
// Values of the setup file that the kernels take as codes. They are checked once the
// data are loaded and before the results file is touched: a value outside its table
// ends the run with status 2, as other setup-file mismatches do, naming the set, the
// element and the value.

namespace simulation {

class Kessil;

void checkSetupCodes(const Kessil& domain);

}  // namespace simulation
