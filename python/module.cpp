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

// Text crosses into Python as UTF-8; the bytes of a language written in
// bytes that are not UTF-8 come out as surrogate escapes (as os.fsdecode
// gives them) and go back in unchanged, and a form may be given as bytes.
py::str text_of(const std::string& text) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (decoded == nullptr) throw py::error_already_set();
  // PyUnicode_DecodeUTF8 returns a new reference, and reinterpret_steal takes it over so that it
  // is released exactly once.
  return py::reinterpret_steal<py::str>(decoded);
}

std::string bytes_of(py::handle form) {
  if (PyBytes_Check(form.ptr())) return form.cast<std::string>();
  if (!PyUnicode_Check(form.ptr())) throw py::type_error("a form is a str or bytes");
  PyObject* encoded = PyUnicode_AsEncodedString(form.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

// Each element goes through text_of rather than pybind11's own string conversion, so non-UTF-8
// results are escaped and do not fail.
py::list texts_of(const std::vector<std::string>& texts) {
  py::list list;
  for (const std::string& text : texts) list.append(text_of(text));
  return list;
}

enum class OnError { raise, warn };

// Only these two exact spellings are accepted. Each entry point calls this first, so a bad value
// raises ValueError before any form is converted or searched.
OnError on_error_of(const std::string& errors) {
  if (errors == "raise") return OnError::raise;
  if (errors == "warn") return OnError::warn;
  throw py::value_error("errors must be \"raise\" or \"warn\", not \"" + errors + "\"");
}

// An instance of Error or Warning carrying `message`'s parts as attributes.
py::object python_message(py::handle kind, const Message& message) {
  // The instance is built with the whole formatted message as its argument, so str() of it reads
  // like the console's message, and the parts are attached afterwards. An empty file name or a
  // line of 0 becomes None.
  py::object instance = kind(text_of(message.to_string()));
  instance.attr("number") = message.number;
  instance.attr("text") = text_of(message.text);
  instance.attr("file") = message.file.empty() ? py::object(py::none()) : py::object(text_of(message.file));
  instance.attr("line") = message.line == 0 ? py::object(py::none()) : py::cast(message.line);
  return instance;
}

// Gives each warning of `messages` to Python's warnings, and raises the first
// error as Error (or warns with it too, with errors="warn").
void deliver(const Messages& messages, OnError on_error) {
  // With errors="raise", error messages are held back and only the first is kept, while warnings
  // are issued in order as they are met. A warning that follows the first error is therefore still
  // issued before the raise. With errors="warn", errors also go out as Warning instances. If a
  // warnings filter turns a warning into an exception, the call raises and stops the loop.
  const Message* first_error = nullptr;
  for (const Message& message : messages) {
    if (message.severity == Severity::error && on_error == OnError::raise) {
      if (first_error == nullptr) first_error = &message;
      continue;
    }
    py::module_::import("warnings").attr("warn")(python_message(warning_class, message),
                                                 py::arg("stacklevel") = 2);
  }
  // PyErr_SetObject with the class and a ready instance makes that very instance the pending
  // exception. error_already_set then carries it back to Python with its number, text, file and
  // line attributes.
  if (first_error != nullptr) {
    const py::object error = python_message(error_class, *first_error);
    PyErr_SetObject(error_class.ptr(), error.ptr());
    throw py::error_already_set();
  }
}

SearchOptions options_of(bool limit, std::size_t max_results) { return {limit, max_results}; }

// Every form is converted while the GIL is still held, since bytes_of touches Python objects. An
// item that is neither str nor bytes raises TypeError before any search starts.
std::vector<std::string> strings_of(const py::iterable& forms) {
  std::vector<std::string> strings;
  for (const py::handle form : forms) strings.push_back(bytes_of(form));
  return strings;
}

// Runs `many` over the forms with the GIL released, then delivers every
// form's messages in input order.
template <typename Many>
auto run_many(const py::iterable& forms, const std::string& errors, Many many) {
  // The errors argument is validated before the forms are converted, so a bad value fails without
  // iterating `forms`.
  const OnError on_error = on_error_of(errors);
  const std::vector<std::string> strings = strings_of(forms);
  std::vector<Messages> messages;
  // The result type is deduced from the callable, so one template serves both recognize_many and
  // generate_many.
  decltype(many(strings, messages)) results;
  {
    // Only the search runs without the GIL. `many` must not touch Python objects; it sees only the
    // converted strings and the messages vector.
    py::gil_scoped_release release;
    results = many(strings, messages);
  }
  // Delivery happens after the GIL is taken back, one form at a time. With errors="raise", the
  // first form holding an error raises and the results are dropped. Warnings of the forms before
  // it have already been issued, and those of later forms are not issued.
  for (const Messages& one : messages) deliver(one, on_error);
  return results;
}

// A file name given as str, bytes or a path object, as the file system spells it.
std::string path_of(const py::object& path) {
  // os.fsencode accepts str, bytes or any path-like object and returns the bytes the file system
  // uses, so a non-UTF-8 file name still opens.
  return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

Grammar load_grammar(const py::object& rules_path, const py::object& lexicon_path) {
  const std::string rules = path_of(rules_path);
  // A lexicon of None passes an empty name to Grammar::load.
  const std::string lexicon = lexicon_path.is_none() ? std::string() : path_of(lexicon_path);
  try {
    // The GIL is released inside a lambda, so it is held again when the lambda returns, before
    // deliver calls into Python.
    Grammar grammar = [&] {
      py::gil_scoped_release release;
      return Grammar::load(rules, lexicon);
    }();
    // A load that succeeds can still carry messages. Its warnings go to Python's warnings, and an
    // error among them raises even though a grammar was built.
    deliver(grammar.messages(), OnError::raise);
    return grammar;
  } catch (const Error& error) {
    deliver(error.messages(), OnError::raise);
    throw;  // not reached: the messages hold an error
  }
}

// Python's repr of the decoded text supplies the quotes and escapes, e.g. Analysis(lexical='...',
// gloss='...').
std::string analysis_repr(const Analysis& analysis) {
  return "Analysis(lexical=" + py::repr(text_of(analysis.lexical)).cast<std::string>() +
         ", gloss=" + py::repr(text_of(analysis.gloss)).cast<std::string>() + ")";
}

}  // namespace
}  // namespace veldarin

PYBIND11_MODULE(_veldarin, m) {
  using namespace veldarin;
  m.doc() = "Two-level morphology: recognize and generate word forms with a loaded grammar.";
  m.attr("__version__") = version();

  // Each call returns a new class or null. Error derives from RuntimeError, and Warning derives
  // from UserWarning, so filters set for UserWarning also act on it.
  error_class = PyErr_NewExceptionWithDoc(
      "veldarin.Error", "A numbered ERROR message: .number, .text, .file (or None), .line (or None).",
      PyExc_RuntimeError, nullptr);
  warning_class = PyErr_NewExceptionWithDoc(
      "veldarin.Warning", "A numbered WARNING message: .number, .text, .file (or None), .line (or None).",
      PyExc_UserWarning, nullptr);
  // If either class could not be made, the pending Python error fails the import.
  if (!error_class || !warning_class) throw py::error_already_set();
  m.attr("Error") = error_class;
  m.attr("Warning") = warning_class;

  // Equality and hash both use the raw lexical and gloss bytes, so equal analyses hash alike.
  // Iteration yields the two decoded fields, which allows `lexical, gloss = analysis`. Pickling
  // stores the decoded text, and restoring goes through bytes_of, which undoes the surrogate
  // escapes byte for byte.
  py::class_<Analysis>(m, "Analysis", "One analysis of a surface form.")
      .def(py::init([](py::handle lexical, py::handle gloss) {
             // Each field may be given as str or bytes and is stored as bytes.
             return Analysis{bytes_of(lexical), bytes_of(gloss)};
           }),
           py::arg("lexical"), py::arg("gloss"))
      .def_property_readonly(
          "lexical", [](const Analysis& a) { return text_of(a.lexical); },
          "The lexical form, without NULL symbols.")
      .def_property_readonly(
          "gloss", [](const Analysis& a) { return text_of(a.gloss); },
          "The glosses of the lexicon entries, run together.")
      .def("__eq__", [](const Analysis& a, const Analysis& b) { return a == b; }, py::is_operator())
      .def("__hash__", [](const Analysis& a) { return py::hash(py::make_tuple(a.lexical, a.gloss)); })
      .def("__iter__",
           [](const Analysis& a) { return py::iter(py::make_tuple(text_of(a.lexical), text_of(a.gloss))); })
      .def("__repr__", &analysis_repr)
      .def(py::pickle([](const Analysis& a) { return py::make_tuple(text_of(a.lexical), text_of(a.gloss)); },
                      [](const py::tuple& t) { return Analysis{bytes_of(t[0]), bytes_of(t[1])}; }));

  py::class_<Grammar>(m, "Grammar",
                      "Rules and an optional lexicon, loaded once; usable from many threads.")
      .def(py::init(&load_grammar), py::arg("rules"), py::arg("lexicon") = py::none(),
           "Loads the rules file and the lexicon file (in any format the console's LOAD reads).\n"
           "Raises veldarin.Error on an ERROR message; WARNING messages go to Python's warnings.")
      .def_property_readonly("has_lexicon", &Grammar::has_lexicon,
                             "True when a lexicon was loaded (recognize needs one).")
      .def(
          "recognize",
          [](const Grammar& g, py::handle form_object, bool limit, std::size_t max_results,
             const std::string& errors) {
            // Conversion and validation happen with the GIL held. The search then collects its
            // messages into `messages`, which are delivered only after the GIL is back.
            const OnError on_error = on_error_of(errors);
            const std::string form = bytes_of(form_object);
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
          [](const Grammar& g, py::handle form_object, bool limit, std::size_t max_results,
             const std::string& errors) {
            const OnError on_error = on_error_of(errors);
            const std::string form = bytes_of(form_object);
            Messages messages;
            std::vector<std::string> results;
            {
              py::gil_scoped_release release;
              // Surface forms are plain byte strings and are turned into text by texts_of after
              // delivery, so a raised error skips the conversion.
              results = g.generate(form, options_of(limit, max_results), &messages);
            }
            deliver(messages, on_error);
            return texts_of(results);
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
              // The same Grammar is used from the worker threads that recognize_many starts, while
              // this thread waits without the GIL.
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
            // run_many returns one vector of surface forms per input form. Each is converted here,
            // with the GIL held, into a list of str, giving a list of lists in input order.
            py::list lists;
            for (const std::vector<std::string>& forms_of_one :
                 run_many(forms, errors, [&](const std::vector<std::string>& strings,
                                             std::vector<Messages>& messages) {
                   return g.generate_many(strings, threads, options_of(limit, max_results), &messages);
                 })) {
              lists.append(texts_of(forms_of_one));
            }
            return lists;
          },
          py::arg("forms"), py::kw_only(), py::arg("threads") = 0, py::arg("limit") = false,
          py::arg("max_results") = 0, py::arg("errors") = "raise",
          "Generates from every lexical form of `forms` on `threads` threads, in input order.");
}
