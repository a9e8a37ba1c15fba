#include <pybind11/pybind11.h>

#include "bindings.h"

// The compiled part of the daisyworld package. The package's Python files
// give each function its signature, defaults and documentation, and the
// results their plots and frames; what is here runs the model, draws the
// charts and checks every argument.
PYBIND11_MODULE(_daisyworld, m) {
    m.doc() = "The model, the charts and the checks of the daisyworld package; import daisyworld.";
    m.attr("__version__") = DAISY_VERSION;
    RegisterOptions(m);
    RegisterSweep(m);
    RegisterRun(m);
    RegisterLattice(m);
    RegisterScan(m);
    RegisterStates(m);
}
