#include <pybind11/pybind11.h>

#include <string>

#include "bindings.h"
#include "optiontable.h"

namespace py = pybind11;

// The tools' option table, from which the package takes its functions'
// defaults and the first words of each parameter's documentation, so that
// help() and a tool's --help say the same.
void RegisterOptions(py::module_& module) {
    module.def(
        "_options",
        [] {
            py::list rows;
            for (const OptionDefinition& option : OptionTable()) {
                if (option.kind == OptionKind::HelpLine) continue;
                for (const Tool tool : {Tool::Export, Tool::Run, Tool::Scan, Tool::States}) {
                    if (!option.tools.Has(tool)) continue;
                    py::dict row;
                    row["program"] = std::string(Definition(tool).program);
                    row["name"] = std::string(option.name);
                    row["value"] = std::string(option.valueName);
                    row["help"] = std::string(option.help);
                    row["default"] = std::string(option.defaultText);
                    rows.append(row);
                }
            }
            return rows;
        },
        "Each tool's options as its --help writes them: program, name, value, help (with "
        "{default} where the default goes) and default.");
}
