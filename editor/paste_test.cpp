// Paste through the mask in EditField's key cycle, and the paste as a key
// reader gets it, on the in-memory console.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fmtinput/console/memory_console.h"
#include "fmtinput/editor/field.h"
#include "fmtinput/editor/field_editor.h"
#include "fmtinput/format/alphabet.h"
#include "fmtinput/format/transforms.h"
#include "testing/keys.h"

namespace fmtinput {
namespace {

using namespace test_key;

const std::string kPhoneFormat = "(999) 999-9999";

// ---------------------------------------------------------------------------
// Through the doors: a console that reports pastes.

struct DoorRun {
  EditResult result;
  int bells = 0;
  int reads = 0;
};

// An input of a door's script: a key, a text typed as its keys, or a paste
// (UTF-8, as the console gives it).
struct Input {
  Input(Key key) : keys{key} {}            // NOLINT(google-explicit-constructor)
  Input(const char* utf8) : keys{utf8} {}  // NOLINT(google-explicit-constructor)
  static Input Paste(std::string text) {
    Input input{Key{}};
    input.paste = std::move(text);
    return input;
  }
  KeyStep keys;
  std::optional<std::string> paste;
};

void Queue(MemoryConsole& console, const std::vector<Input>& inputs) {
  for (const Input& input : inputs) {
    if (input.paste) {
      console.PushPaste(*input.paste);
    } else {
      for (const Key& key : input.keys.keys) console.PushKey(key);
    }
  }
}

DoorRun ThroughEditField(Field field, const std::vector<Input>& inputs,
                         const std::string& value = "") {
  MemoryConsole console;
  Queue(console, inputs);
  field.exit_keys = {ExitKey::kEnter, ExitKey::kTab};
  DoorRun run;
  run.result = EditField(console, field, value);
  run.bells = console.bells();
  run.reads = console.keys_read();
  return run;
}

TEST(PasteInEditField, APasteLandsWholeAndItsControlCharactersDoNothing) {
  const Field phone{.format = kPhoneFormat};
  const DoorRun run = ThroughEditField(phone, {Input::Paste("555-123-4567"), kEnter});
  EXPECT_EQ(run.result, (EditResult{"5551234567", "(555) 123-4567", ExitKey::kEnter}));
  EXPECT_EQ(run.bells, 0);
  EXPECT_EQ(run.reads, 2);  // the paste was read as one

  // A pasted Enter or Tab ends nothing: the field is still open for the key
  // after it, and only the real Enter ends it.
  const DoorRun control =
      ThroughEditField(phone, {Input::Paste("555\r\t"), "1", Input::Paste("\x1b"), kEnter});
  EXPECT_EQ(control.result.data, "5551");
  EXPECT_EQ(control.result.exit, ExitKey::kEnter);
  EXPECT_EQ(control.bells, 1);  // the pasted Esc was dropped, and restored nothing
}

// A paste whose UTF-8 is broken loses only the broken sequence: the byte
// that broke it starts the next character. Laid whole, and typed as its
// keys (which the key cycle decodes itself when every wait is limited),
// with one bell for the paste either way.
TEST(PasteInEditField, BrokenUtf8LosesOnlyTheBrokenSequence) {
  const struct {
    const char* what;
    std::string pasted;
  } kPastes[] = {
      {"a lead byte cut short", std::string("\xC3") + "AB"},
      {"a three-byte sequence cut short", std::string("\xE2\x82") + "AB"},
      {"a byte that starts nothing", std::string("A\xFF") + "B"},
  };
  for (const auto& paste : kPastes) {
    for (const bool through_mask : {true, false}) {
      SCOPED_TRACE(std::string(paste.what) + (through_mask ? ", laid whole" : ", as keys"));
      Field field{.format = "_____",
                  .paste_through_mask = through_mask,
                  .idle_timeout = std::chrono::milliseconds(60000)};
      const DoorRun run = ThroughEditField(field, {Input::Paste(paste.pasted), kEnter});
      EXPECT_EQ(run.result.data, "AB");
      EXPECT_EQ(run.bells, 1);
    }
  }
}

TEST(PasteInEditField, WhatTheConsoleDroppedRingsOnceWithWhatThePasteDropped) {
  for (const bool paste_drops_too : {false, true}) {
    SCOPED_TRACE(paste_drops_too ? "the paste drops too" : "the paste drops nothing");
    MemoryConsole console;
    console.PushPaste(paste_drops_too ? "555-CALL" : "5551234567", true);
    console.PushKey(kEnter);
    EditField(console, Field{.format = kPhoneFormat}, "");
    EXPECT_EQ(console.bells(), 1);
  }
}

TEST(MemoryConsolePaste, AKeyReaderGetsThePasteAsItsKeysInOrder) {
  MemoryConsole console;
  console.PushKey(Typed(U'a'));
  console.PushPaste(std::string("b\0\r", 3), true);
  console.PushPaste("");
  console.PushKey(Typed(U'c'));
  EXPECT_EQ(console.PendingKeys(), 4u);
  EXPECT_EQ(console.TryReadKey(), Typed(U'a'));
  EXPECT_EQ(console.ReadKey(), Typed(U'b'));
  EXPECT_EQ(console.bells(), 1);                     // once, for what the paste dropped
  EXPECT_EQ(console.TryReadKey(), Key::Ctrl(U' '));  // a pasted NUL
  EXPECT_EQ(console.ReadKey(), kEnter);
  EXPECT_EQ(console.ReadKey(), Typed(U'c'));  // the empty paste is no key
  EXPECT_EQ(console.TryReadKey(), std::nullopt);
  EXPECT_THROW(console.ReadKey(), NoMoreKeys);
  EXPECT_EQ(console.bells(), 1);

  MemoryConsole whole;
  whole.PushPaste("xyz", true);
  whole.PushKey(Typed(U'c'));
  EXPECT_EQ(whole.ReadInput(), (Console::Input{Console::Input::Kind::kPaste, {}, "xyz", true}));
  EXPECT_EQ(whole.ReadInput(), (Console::Input{Console::Input::Kind::kKey, Key::Char('c')}));
  EXPECT_EQ(whole.bells(), 0);  // the caller that takes the paste rings for it
  EXPECT_EQ(whole.keys_read(), 2);
}

}  // namespace
}  // namespace fmtinput
