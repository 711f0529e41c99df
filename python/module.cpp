// The Python module veldarin._veldarin, which veldarin/__init__.py makes the
// package: Grammar, Analysis, Message, Error and Warning over the library of
// include/veldarin/veldarin.h. The searches run with the GIL released.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "veldarin/veldarin.h"

namespace py = pybind11;

namespace veldarin {
namespace {

// The Python classes Error and Warning, made in the module's initialisation
// and kept alive by the module (handles: nothing to release at exit).
py::handle error_class;
py::handle warning_class;

enum class OnError { raise, warn };

OnError on_error_of(const std::string& errors) {
  if (errors == "raise") return OnError::raise;
  if (errors == "warn") return OnError::warn;
  throw py::value_error("errors must be \"raise\" or \"warn\", not \"" + errors + "\"");
}

// An instance of Error or Warning carrying `message`'s parts as attributes.
py::object python_message(py::handle kind, const Message& message) {
  py::object instance = kind(message.to_string());
  instance.attr("number") = message.number;
  instance.attr("text") = message.text;
  instance.attr("file") = message.file.empty() ? py::object(py::none()) : py::cast(message.file);
  instance.attr("line") = message.line == 0 ? py::object(py::none()) : py::cast(message.line);
  return instance;
}

// Gives each warning of `messages` to Python's warnings, and raises the first
// error as Error (or warns with it too, with errors="warn").
void deliver(const Messages& messages, OnError on_error) {
  const Message* first_error = nullptr;
  for (const Message& message : messages) {
    if (message.severity == Severity::error && on_error == OnError::raise) {
      if (first_error == nullptr) first_error = &message;
      continue;
    }
    py::module_::import("warnings").attr("warn")(python_message(warning_class, message),
                                                 py::arg("stacklevel") = 2);
  }
  if (first_error != nullptr) {
    const py::object error = python_message(error_class, *first_error);
    PyErr_SetObject(error_class.ptr(), error.ptr());
    throw py::error_already_set();
  }
}

SearchOptions options_of(bool limit, std::size_t max_results) { return {limit, max_results}; }

std::vector<std::string> strings_of(const py::iterable& forms) {
  std::vector<std::string> strings;
  for (const py::handle form : forms) strings.push_back(form.cast<std::string>());
  return strings;
}

// Runs `many` over the forms with the GIL released, then delivers every
// form's messages in input order.
template <typename Many>
auto run_many(const py::iterable& forms, const std::string& errors, Many many) {
  const OnError on_error = on_error_of(errors);
  const std::vector<std::string> strings = strings_of(forms);
  std::vector<Messages> messages;
  decltype(many(strings, messages)) results;
  {
    py::gil_scoped_release release;
    results = many(strings, messages);
  }
  for (const Messages& one : messages) deliver(one, on_error);
  return results;
}

Grammar load_grammar(const std::string& rules, const std::optional<std::string>& lexicon) {
  try {
    Grammar grammar = [&] {
      py::gil_scoped_release release;
      return Grammar::load(rules, lexicon.value_or(""));
    }();
    deliver(grammar.messages(), OnError::raise);
    return grammar;
  } catch (const Error& error) {
    deliver(error.messages(), OnError::raise);
    throw;  // not reached: the messages hold an error
  }
}

std::string analysis_repr(const Analysis& analysis) {
  return "Analysis(lexical=" + py::repr(py::cast(analysis.lexical)).cast<std::string>() +
         ", gloss=" + py::repr(py::cast(analysis.gloss)).cast<std::string>() + ")";
}

}  // namespace
}  // namespace veldarin

PYBIND11_MODULE(_veldarin, m) {
  using namespace veldarin;
  m.doc() = "Two-level morphology: recognize and generate word forms with a loaded grammar.";
  m.attr("__version__") = version();

  error_class = PyErr_NewExceptionWithDoc(
      "veldarin.Error", "A numbered ERROR message: .number, .text, .file (or None), .line (or None).",
      PyExc_RuntimeError, nullptr);
  warning_class = PyErr_NewExceptionWithDoc(
      "veldarin.Warning", "A numbered WARNING message: .number, .text, .file (or None), .line (or None).",
      PyExc_UserWarning, nullptr);
  if (!error_class || !warning_class) throw py::error_already_set();
  m.attr("Error") = error_class;
  m.attr("Warning") = warning_class;

  py::class_<Analysis>(m, "Analysis", "One analysis of a surface form.")
      .def(py::init<std::string, std::string>(), py::arg("lexical"), py::arg("gloss"))
      .def_readonly("lexical", &Analysis::lexical, "The lexical form, without NULL symbols.")
      .def_readonly("gloss", &Analysis::gloss, "The glosses of the lexicon entries, run together.")
      .def("__eq__", [](const Analysis& a, const Analysis& b) { return a == b; }, py::is_operator())
      .def("__hash__", [](const Analysis& a) { return py::hash(py::make_tuple(a.lexical, a.gloss)); })
      .def("__iter__", [](const Analysis& a) { return py::iter(py::make_tuple(a.lexical, a.gloss)); })
      .def("__repr__", &analysis_repr)
      .def(py::pickle([](const Analysis& a) { return py::make_tuple(a.lexical, a.gloss); },
                      [](const py::tuple& t) {
                        return Analysis{t[0].cast<std::string>(), t[1].cast<std::string>()};
                      }));

  py::class_<Grammar>(m, "Grammar",
                      "Rules and an optional lexicon, loaded once; usable from many threads.")
      .def(py::init(&load_grammar), py::arg("rules"), py::arg("lexicon") = py::none(),
           "Loads the rules file and the lexicon file (in any format the console's LOAD reads).\n"
           "Raises veldarin.Error on an ERROR message; WARNING messages go to Python's warnings.")
      .def_property_readonly("has_lexicon", &Grammar::has_lexicon,
                             "True when a lexicon was loaded (recognize needs one).")
      .def(
          "recognize",
          [](const Grammar& g, const std::string& form, bool limit, std::size_t max_results,
             const std::string& errors) {
            const OnError on_error = on_error_of(errors);
            Messages messages;
            std::vector<Analysis> results;
            {
              py::gil_scoped_release release;
              results = g.recognize(form, options_of(limit, max_results), &messages);
            }
            deliver(messages, on_error);
            return results;
          },
          py::arg("form"), py::kw_only(), py::arg("limit") = false, py::arg("max_results") = 0,
          py::arg("errors") = "raise",
          "Returns the analyses of surface form `form` in the order found.\n"
          "limit: stop after the first; max_results: stop after this many (0: the default bound);\n"
          "errors: \"raise\" an ERROR as veldarin.Error, or \"warn\" and return [].")
      .def(
          "generate",
          [](const Grammar& g, const std::string& form, bool limit, std::size_t max_results,
             const std::string& errors) {
            const OnError on_error = on_error_of(errors);
            Messages messages;
            std::vector<std::string> results;
            {
              py::gil_scoped_release release;
              results = g.generate(form, options_of(limit, max_results), &messages);
            }
            deliver(messages, on_error);
            return results;
          },
          py::arg("form"), py::kw_only(), py::arg("limit") = false, py::arg("max_results") = 0,
          py::arg("errors") = "raise",
          "Returns the surface forms of lexical form `form` in the order found.")
      .def(
          "recognize_many",
          [](const Grammar& g, const py::iterable& forms, unsigned threads, bool limit,
             std::size_t max_results, const std::string& errors) {
            return run_many(forms, errors, [&](const std::vector<std::string>& strings,
                                               std::vector<Messages>& messages) {
              return g.recognize_many(strings, threads, options_of(limit, max_results), &messages);
            });
          },
          py::arg("forms"), py::kw_only(), py::arg("threads") = 0, py::arg("limit") = false,
          py::arg("max_results") = 0, py::arg("errors") = "raise",
          "Recognizes every form of `forms` on `threads` threads (0: one per core), with the GIL\n"
          "released, and returns a list of analysis lists in input order.")
      .def(
          "generate_many",
          [](const Grammar& g, const py::iterable& forms, unsigned threads, bool limit,
             std::size_t max_results, const std::string& errors) {
            return run_many(forms, errors, [&](const std::vector<std::string>& strings,
                                               std::vector<Messages>& messages) {
              return g.generate_many(strings, threads, options_of(limit, max_results), &messages);
            });
          },
          py::arg("forms"), py::kw_only(), py::arg("threads") = 0, py::arg("limit") = false,
          py::arg("max_results") = 0, py::arg("errors") = "raise",
          "Generates from every lexical form of `forms` on `threads` threads, in input order.");
}
