// The line mode on scripted lines: the words a field is asked in, and a
// form asked field by field.
#include "fmtinput/form/line_mode.h"

#include <gtest/gtest.h>

#include <deque>

#include "fmtinput/form/field_kinds.h"

namespace fmtinput {
namespace {

// Lines typed in advance; what the line mode writes, kept.
class ScriptedLines : public LineIo {
 public:
  explicit ScriptedLines(std::deque<std::string> lines) : lines_(std::move(lines)) {}
  void Write(std::string_view text) override { written += text; }
  // Each answer goes into `written` with its newline, as a terminal would echo it, so questions,
  // answers and messages can be compared as one transcript. An empty queue stands for the end of
  // the input, not for an empty line.
  std::optional<std::string> ReadLine(bool /*secret*/) override {
    if (lines_.empty()) return std::nullopt;
    std::string line = lines_.front();
    lines_.pop_front();
    written += line + "\n";
    return line;
  }
  std::string written;

 private:
  std::deque<std::string> lines_;
};

TEST(LineMode, SaysWhatAFieldTakesInWords) {
  struct Case {
    Field field;
    const char* words = "";
  };
  // Literals are not counted: "(999) 999-9999" has ten digit places, and its brackets, space and
  // hyphen only add the "as ..." part. The last two fields are described from their kind, before
  // any format is looked at.
  const Case cases[] = {
      {{.format = "(999) 999-9999"}, "10 digits as (999) 999-9999"},
      {{.format = "9"}, "1 digit"},
      {{.format = "@@@@@"}, "5 letters"},
      {{.format = "*"}, "Y or N"},
      {{.format = "&&&&"}, "up to 4 characters"},
      {{.format = "9999.99"}, "6 digits as 9999.99"},
      {NumberField("-9,999.99"), "a number"},
      {ChoiceField({"a", "b"}), "one of the 2 choices by its number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.format);
    EXPECT_EQ(DescribeField(c.field), c.words);
  }
  EXPECT_EQ(LineQuestion("Zip:  ", {.format = "99999"}, "12345"),
            "Zip, 5 digits [Enter keeps 12345]: ");
  EXPECT_EQ(LineQuestion("", {.format = "99999"}, ""), "5 digits: ");
  // A secret field's opening value must not appear in the question, so fixed words replace it.
  EXPECT_EQ(LineQuestion("PIN:", {.format = "9999", .secret = U'*'}, "1234"),
            "PIN, 4 digits [Enter keeps the value given]: ");
}

TEST(LineMode, AFormIsAskedFieldByFieldUntilEachPasses) {
  Form form;
  form.fields = {
      {.name = "phone", .label = "Phone:", .field = {.format = "(999) 999-9999"}, .complete = true},
      {.name = "paid",
       .label = "Paid:",
       .field = {.format = "*", .case_mode = CaseMode::kUpper},
       .value = "N"},
      {.name = "colour", .label = "Colour:", .field = ChoiceField({"red", "green", "blue"})},
  };
  // Five lines answer three fields: "12ab" is refused when laid into the format, "555" fits but is
  // incomplete, the third passes, "y" is upper-cased and "3" picks the third choice.
  ScriptedLines lines({"12ab", "555", "5551234567", "y", "3"});
  const FormResult result = RunFormLines(lines, form);
  EXPECT_EQ(result.end, FormEnd::kSubmitted);
  EXPECT_EQ(result.values.at("phone"), "5551234567");
  EXPECT_EQ(result.values.at("paid"), "Y");
  EXPECT_EQ(result.values.at("colour"), "blue");
  EXPECT_EQ(result.changed, (std::vector<std::string>{"phone", "paid", "colour"}));
  // The choices are listed once, ahead of the question, while a refused line repeats only the
  // question. The message from the form's check already carries the label.
  EXPECT_EQ(lines.written,
            "Phone, 10 digits as (999) 999-9999: 12ab\n"
            "Phone: 'a' (U+0061) at character 3 finds no place in the field\n"
            "Phone, 10 digits as (999) 999-9999: 555\n"
            "Phone: every position must be filled\n"
            "Phone, 10 digits as (999) 999-9999: 5551234567\n"
            "Paid, Y or N [Enter keeps N]: y\n"
            "  1 red\n  2 green\n  3 blue\n"
            "Colour, one of the 3 choices by its number: 3\n");
}

TEST(LineMode, TheEndOfTheInputCancels) {
  Form form;
  form.fields = {{.name = "a", .field = {.format = "999"}},
                 {.name = "b", .field = {.format = "999"}, .value = "7"}};
  // The only line answers "a"; the input ends while "b" is being asked, so "b" falls back to its
  // opening value.
  ScriptedLines lines({"12"});
  const FormResult result = RunFormLines(lines, form);
  EXPECT_EQ(result.end, FormEnd::kCancelled);
  EXPECT_EQ(result.values.at("a"), "12");
  EXPECT_EQ(result.values.at("b"), "7");

  ScriptedLines none({});
  const EditResult edited = EditFieldLines(none, {.format = "999"}, "5", "N: ");
  // kNone tells the end of input from an empty line, which would also keep "5" but exit with
  // kEnter.
  EXPECT_EQ(edited.exit, ExitKey::kNone);
  EXPECT_EQ(edited.data, "5");
}

}  // namespace
}  // namespace fmtinput
