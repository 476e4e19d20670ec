#include "output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "fmtinput/unicode/unicode.h"

namespace fmtinput::cli {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

void AppendByteEscape(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<uint8_t>(c)));
    out += escape;
  }
}

void AppendCharEscape(std::string& out, char32_t code) {
  char escape[16];
  if (code < 0x80) {
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(code));
  } else if (code <= 0xFFFF) {
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
  } else {
    std::snprintf(escape, sizeof escape, "\\U%08x", static_cast<unsigned>(code));
  }
  out += escape;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string shown;
  for (Utf8Reader reader(text); !reader.AtEnd();) {
    const Utf8Piece piece = reader.Next();
    const std::string_view bytes = text.substr(piece.begin, piece.size);
    if (piece.broken) {
      AppendByteEscape(shown, bytes);
    } else if (IsPrintable(piece.character)) {
      shown.append(bytes);
    } else {
      AppendCharEscape(shown, piece.character);
    }
  }
  return shown;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";  // end the quote, a quoted ', quote again
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

bool IsShellName(std::string_view name) {
  if (name.empty() || IsAsciiDigit(name[0])) return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

bool IsShellSpecialName(std::string_view name) {
  // The variables the shells' manuals list as set or used by the shell:
  // POSIX sh (XCU 2.5.3 "Shell Variables", and getopts, cd, fc), bash
  // ("Bourne Shell Variables" and "Bash Variables") and zsh (zshparam,
  // "Parameters Set By The Shell" and "Parameters Used By The Shell"). Taken
  // whole rather than judged one by one: a script that needs such a name
  // can put a prefix before it.
  static const std::set<std::string_view> kNames = {
      // POSIX sh
      "CDPATH",
      "ENV",
      "FCEDIT",
      "HISTFILE",
      "HISTSIZE",
      "HOME",
      "IFS",
      "LANG",
      "LINENO",
      "MAIL",
      "MAILCHECK",
      "MAILPATH",
      "NLSPATH",
      "OLDPWD",
      "OPTARG",
      "OPTIND",
      "PATH",
      "PPID",
      "PS1",
      "PS2",
      "PS4",
      "PWD",
      // bash (BASH_* and COMP_* below, as prefixes)
      "_",
      "BASH",
      "BASHOPTS",
      "BASHPID",
      "CHILD_MAX",
      "COLUMNS",
      "COMPREPLY",
      "COPROC",
      "DIRSTACK",
      "EMACS",
      "EPOCHREALTIME",
      "EPOCHSECONDS",
      "EUID",
      "EXECIGNORE",
      "FIGNORE",
      "FUNCNAME",
      "FUNCNEST",
      "GLOBIGNORE",
      "GLOBSORT",
      "GROUPS",
      "histchars",
      "HISTCMD",
      "HISTCONTROL",
      "HISTFILESIZE",
      "HISTIGNORE",
      "HISTTIMEFORMAT",
      "HOSTFILE",
      "HOSTNAME",
      "HOSTTYPE",
      "IGNOREEOF",
      "INPUTRC",
      "INSIDE_EMACS",
      "LINES",
      "MACHTYPE",
      "MAPFILE",
      "OPTERR",
      "OSTYPE",
      "PIPESTATUS",
      "POSIXLY_CORRECT",
      "PROMPT_COMMAND",
      "PROMPT_DIRTRIM",
      "PS0",
      "PS3",
      "RANDOM",
      "REPLY",
      "SECONDS",
      "SHELL",
      "SHELLOPTS",
      "SHLVL",
      "SRANDOM",
      "TIMEFORMAT",
      "TMOUT",
      "TMPDIR",
      "UID",
      // zsh (ZSH_* and ZLE_* below, as prefixes)
      "ARGC",
      "argv",
      "ARGV0",
      "BAUD",
      "cdpath",
      "CORRECT_IGNORE",
      "CORRECT_IGNORE_FILE",
      "CPUTYPE",
      "DIRSTACKSIZE",
      "EGID",
      "ERRNO",
      "fignore",
      "fpath",
      "FPATH",
      "GID",
      "HISTCHARS",
      "HISTORY_IGNORE",
      "HOST",
      "KEYBOARD_HACK",
      "KEYTIMEOUT",
      "LISTMAX",
      "LOGNAME",
      "mailpath",
      "manpath",
      "MANPATH",
      "match",
      "MATCH",
      "mbegin",
      "MBEGIN",
      "mend",
      "MEND",
      "module_path",
      "MODULE_PATH",
      "NULLCMD",
      "path",
      "pipestatus",
      "POSTEDIT",
      "PROMPT",
      "prompt",
      "PROMPT2",
      "PROMPT3",
      "PROMPT4",
      "PROMPT_EOL_MARK",
      "psvar",
      "PSVAR",
      "READNULLCMD",
      "REPORTMEMORY",
      "REPORTTIME",
      "reply",
      "RPROMPT",
      "RPROMPT2",
      "RPS1",
      "RPS2",
      "SAVEHIST",
      "signals",
      "SPROMPT",
      "status",
      "STTY",
      "TERM",
      "TERMINFO",
      "TERMINFO_DIRS",
      "TIMEFMT",
      "TMPPREFIX",
      "TMPSUFFIX",
      "TRY_BLOCK_ERROR",
      "TRY_BLOCK_INTERRUPT",
      "TTY",
      "TTYIDLE",
      "USERNAME",
      "VENDOR",
      "watch",
      "WATCH",
      "WATCHFMT",
      "WORDCHARS",
      "ZBEEP",
      "ZDOTDIR",
  };
  // Families: bash's own and its completion's and readline's, zsh's own and
  // its line editor's, and the locale's categories.
  static constexpr std::string_view kPrefixes[] = {"BASH_", "COMP_", "READLINE_",
                                                   "ZSH_",  "ZLE_",  "LC_"};
  if (kNames.count(name) != 0) return true;
  for (std::string_view prefix : kPrefixes) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\b': json += "\\b"; break;
      case '\f': json += "\\f"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          json += escape;
        } else {
          json += c;  // bytes of UTF-8 sequences pass as they are
        }
    }
  }
  json += '"';
  return json;
}

std::string FormatOutcome(const Request& request, const Outcome& outcome) {
  if (outcome.end != Outcome::End::kSubmitted) return {};
  const std::vector<std::string>& values = request.formatted ? outcome.text : outcome.data;
  std::string out;
  for (size_t i = 0; i < request.fields.size() && i < values.size(); ++i) {
    const std::string& name = request.fields[i].name;
    // A field not asked has no value: an empty line, an unset variable, a
    // null.
    const bool skipped =
        std::find(outcome.skipped.begin(), outcome.skipped.end(), name) != outcome.skipped.end();
    switch (request.output) {
      case OutputMode::kLines: out += (skipped ? std::string() : values[i]) + "\n"; break;
      case OutputMode::kShell:
        out += skipped ? "unset " + name + "\n" : name + "=" + ShellQuote(values[i]) + "\n";
        break;
      case OutputMode::kJson:
        // Appended piece by piece: GCC 12 sees a false overlap in
        // const char* + std::string&& when optimising (-Wrestrict).
        out += i == 0 ? '{' : ',';
        out += JsonString(name);
        out += ':';
        out += skipped ? std::string("null") : JsonString(values[i]);
        break;
    }
  }
  if (request.output == OutputMode::kJson) out += values.empty() ? "{}\n" : "}\n";
  return out;
}

}  // namespace fmtinput::cli
