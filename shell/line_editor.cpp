// The console's line editor, on the editline library.
#include "shell/line_editor.h"

#include <histedit.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "shell/completion.h"
#include "shell/history_file.h"
#include "support/interrupt.h"
#include "support/messages.h"
#include "support/output.h"

namespace veldarin {
namespace {

// The key that abandons the typed line; an interrupt arrives as this key too.
constexpr wchar_t kAbandonKey = 0x03;

// Waits until standard input can be read. Returns false when an interrupt
// came first (and clears it). The interrupt is blocked except while waiting,
// so one that comes just before the wait is not missed.
bool wait_for_key() {
  sigset_t interrupt_only;
  sigset_t previous;
  sigemptyset(&interrupt_only);
  sigaddset(&interrupt_only, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt_only, &previous);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  while (!interrupt_pending() && (ready = ppoll(&input, 1, nullptr, &previous)) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (!interrupt_pending()) return true;
  clear_interrupt();
  return false;
}

// Reads one key, a whole character in the user's encoding, for the editor.
int read_key(EditLine*, wchar_t* key) {
  std::mbstate_t state{};
  for (;;) {
    if (!wait_for_key()) {
      *key = kAbandonKey;
      return 1;
    }
    char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    const std::size_t used = std::mbrtowc(key, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes to come
    if (used == static_cast<std::size_t>(-1)) {
      state = {};
      *key = static_cast<wchar_t>(static_cast<unsigned char>(byte));
    }
    return 1;
  }
}

class ConsoleEditor final : public LineEditor {
 public:
  ConsoleEditor() : editor_(el_init("veldarin", stdin, stderr, stderr)), history_(history_init()) {
    HistEvent event;
    history(history_, &event, H_SETSIZE, static_cast<int>(kHistoryLength));
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_PROMPT, &ConsoleEditor::prompt_text);
    el_set(editor_, EL_GETCFN, &read_key);
    el_set(editor_, EL_HIST, history, history_);
    bind_keys();
    el_source(editor_, nullptr);  // the user's own ~/.editrc, if any
    if (file_name_) histories_ = load_histories(*file_name_);
  }

  ~ConsoleEditor() override {
    if (file_name_) {
      if (const std::optional<std::string> reason = save_histories(histories_, *file_name_)) {
        report_message(123, no_place(), file_name_->c_str(), reason->c_str());
        flush_output();
      }
    }
    history_end(history_);
    el_end(editor_);
  }

  ConsoleEditor(const ConsoleEditor&) = delete;
  ConsoleEditor& operator=(const ConsoleEditor&) = delete;

  std::optional<std::string> edit_line(const char* prompt) override {
    prompt_ = prompt;
    PromptHistory& lines = histories_[prompt_];
    offer_history(lines);
    for (;;) {
      abandoned_ = false;
      // The library would switch the terminal to editing only after showing
      // the prompt; keys typed in between would be echoed twice, and a Ctrl-D
      // among them taken by the terminal itself.
      el_set(editor_, EL_PREP_TERM, 1);
      int count = 0;
      const char* text = el_gets(editor_, &count);
      if (abandoned_) continue;
      if (text == nullptr || count <= 0) return std::nullopt;
      std::string line(text, static_cast<std::size_t>(count));
      if (line.ends_with('\n')) line.pop_back();
      remember(lines, line);
      return line;
    }
  }

 private:
  static ConsoleEditor& of(EditLine* editor) {
    void* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return *static_cast<ConsoleEditor*>(self);
  }

  static char* prompt_text(EditLine* editor) { return of(editor).prompt_.data(); }

  // The keys that differ from the library's emacs keys, or that some
  // terminals send in another form.
  void bind_keys() {
    // The wide form: the narrow one keeps converted copies of the names that
    // the library never frees.
    el_wset(editor_, EL_ADDFN, L"veldarin-complete", L"complete a command, keyword or file name",
            &ConsoleEditor::complete);
    el_wset(editor_, EL_ADDFN, L"veldarin-abandon", L"abandon the line", &ConsoleEditor::abandon);
    const char* const bindings[][2] = {
        {"^I", "veldarin-complete"},    {"^C", "veldarin-abandon"},
        {"^R", "em-inc-search-prev"},   {"^U", "em-kill-line"},
        {"^W", "ed-delete-prev-word"},  {"^L", "ed-clear-screen"},
        {"\\e[A", "ed-prev-history"},   {"\\e[B", "ed-next-history"},
        {"\\eOA", "ed-prev-history"},   {"\\eOB", "ed-next-history"},
        {"\\e[C", "ed-next-char"},      {"\\e[D", "ed-prev-char"},
        {"\\eOC", "ed-next-char"},      {"\\eOD", "ed-prev-char"},
        {"\\e[H", "ed-move-to-beg"},    {"\\e[F", "ed-move-to-end"},
        {"\\eOH", "ed-move-to-beg"},    {"\\eOF", "ed-move-to-end"},
        {"\\e[1~", "ed-move-to-beg"},   {"\\e[4~", "ed-move-to-end"},
        {"\\e[3~", "ed-delete-next-char"},
    };
    for (const auto& binding : bindings) el_set(editor_, EL_BIND, binding[0], binding[1], nullptr);
  }

  // The library keeps one history list; it is filled with this prompt's.
  void offer_history(const PromptHistory& lines) {
    HistEvent event;
    history(history_, &event, H_CLEAR);
    for (const std::string& line : lines) history(history_, &event, H_ENTER, line.c_str());
  }

  // Ctrl-C: the rest of the line is written again so that the cursor ends
  // up behind it, the line is marked as abandoned and a fresh prompt follows.
  static unsigned char abandon(EditLine* editor, int) {
    const LineInfo* line = el_line(editor);
    std::fwrite(line->cursor, 1, static_cast<std::size_t>(line->lastchar - line->cursor), stderr);
    std::fputs("^C\n", stderr);
    std::fflush(stderr);
    of(editor).abandoned_ = true;
    return CC_NEWLINE;
  }

  static unsigned char complete(EditLine* editor, int) {
    ConsoleEditor& self = of(editor);
    if (self.prompt_ != "VELDARIN>") return CC_ERROR;  // forms are not completed
    const LineInfo* line = el_line(editor);
    const Completion completion = complete_command_line(
        std::string_view(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer)));
    if (!completion.insert.empty()) el_insertstr(editor, completion.insert.c_str());
    if (!completion.choices.empty() && completion.insert.empty()) {
      std::string listing = "\n";
      for (const std::string& choice : completion.choices) listing += choice + "  ";
      listing.back() = '\n';
      std::fputs(listing.c_str(), stderr);
      return CC_REDISPLAY;
    }
    if (completion.insert.empty()) return CC_ERROR;
    return CC_REFRESH;
  }

  EditLine* editor_;
  History* history_;
  std::optional<std::string> file_name_ = history_file_name();
  Histories histories_;
  std::string prompt_;
  bool abandoned_ = false;
};

bool can_edit_on_terminal() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDERR_FILENO) == 0) return false;
  const char* terminal = std::getenv("TERM");
  return terminal != nullptr && *terminal != '\0' && std::strcmp(terminal, "dumb") != 0;
}

}  // namespace

std::optional<std::string> history_file_name() {
  if (const char* chosen = std::getenv("VELDARIN_HISTORY")) {
    if (*chosen == '\0') return std::nullopt;
    return std::string(chosen);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return std::string(home) + "/.veldarin_history";
}

std::unique_ptr<LineEditor> open_line_editor() {
  if (!can_edit_on_terminal()) return nullptr;
  // Typed characters are read in the encoding the user's locale names. The
  // plain C locale knows no characters beyond ASCII, and the editor would
  // drop every other one typed, so UTF-8, what terminals send, is assumed.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  return std::make_unique<ConsoleEditor>();
}

}  // namespace veldarin
