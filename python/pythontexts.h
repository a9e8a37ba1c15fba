#pragma once

#include <pybind11/pybind11.h>

#include <string>

// Texts the module's messages and captions show, as Python writes them.

// A float as repr writes it: the shortest text that reads back to it.
std::string Repr(double value);

// The name of a value's type, for "takes numbers, not str".
std::string TypeName(const pybind11::handle& value);
