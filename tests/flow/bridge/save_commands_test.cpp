/*
 * Drives the two save commands from the page's call to the file on disk. A call goes through the
 * shell's router on the fake backend, opens a save dialog there, and stays unanswered until the
 * test picks a path or cancels; the reply and the temporary folder are then compared with what is
 * expected. One fixture supplies the shell and the folder, and two parameterised suites built on
 * it run tables of refused and accepted arguments. The order is fixed: invoke, pump until the
 * dialog is open, answer it, then wait for the reply.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell_on_fake.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using talvex::testing::rejected;
using talvex::testing::resolved;
using talvex::testing::ShellOnFake;

class SaveCommands : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the path, so whatever an earlier run left there is removed first.
        dir = fs::temp_directory_path() / ("talvex-save-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Binary mode and stream-buffer iterators keep line ends, spaces and zero bytes as they
        // are. A file that cannot be opened reads as an empty string, so existence has to be
        // checked separately where empty content is expected.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    [[nodiscard]] bool dir_is_empty() const { return fs::is_empty(dir); }

    // The page's call, the user's answer to the one dialog it opens, and the reply.
    fw::fake::Reply save(const std::string& command, json args, std::optional<fs::path> answer) {
        // The call comes back with a pending reply, which leaves this thread free to pump the loop
        // and play the user.
        auto pending = shell.invoke("main", command, std::move(args));
        if (!shell.wait_for_dialogs(1)) {
            throw std::runtime_error("no dialog opened");
        }
        // The index counts open dialogs, so 0 is right for a second save in the same test too,
        // once the first has been answered. An empty answer stands for cancelling.
        fake.save_dialogs().answer(0, std::move(answer));
        auto reply = pending.wait();
        // Throwing ends the test here; going on would dereference an empty optional.
        if (!reply) {
            throw std::runtime_error("no reply");
        }
        return *reply;
    }

    ShellOnFake shell;
    // Declared after the shell because members are initialised in order: the shell's constructor
    // resets the fake and builds the application before this reference is taken.
    fw::fake::FakePlatform& fake = ShellOnFake::fake();
    fs::path dir;
};

// The body is the framework's own type so that one table can hold JSON objects, a JSON array and a
// raw byte payload. The error is kept as plain text; rejected() turns it into the JSON string the
// page receives.
struct ArgumentCase {
    std::string command;
    fw::InvokeBody body;
    std::string error;
    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.command << " " << c.error; }
};

// Adding the parameter interface to the fixture gives the table tests the same shell, folder and
// helpers as the plain ones.
class SaveArguments : public SaveCommands, public testing::WithParamInterface<ArgumentCase> {};

// Window, then "name", then "text" or "base64": the first that fails is the reply, and nothing
// is shown or written.
TEST_P(SaveArguments, FirstFailureIsTheReplyAndNothingIsShown) {
    // Uses the shell's direct call, not save(), which would throw when no dialog opens.
    EXPECT_EQ(shell.call("main", GetParam().command, GetParam().body), rejected(GetParam().error));
    EXPECT_TRUE(fake.save_dialogs().shown().empty());
    EXPECT_TRUE(dir_is_empty());
}

// Several rows are wrong in two places to pin the order: with name 1 and text 2 the reply is about
// the name, and with name true and base64 "!" the text is never reported as bad base64. An array
// body has no keys, so the name counts as missing. The last three rows fail on absent padding
// ("QUJDRA" would need "=="), a trailing line break, and the URL alphabet's "-" and "_".
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveArguments,
    testing::Values(
        ArgumentCase{"save_file", json::object(),
                     "invalid args `name` for command `save_file`: command save_file missing required key name"},
        ArgumentCase{"save_file", json{{"text", "x"}},
                     "invalid args `name` for command `save_file`: command save_file missing required key name"},
        ArgumentCase{"save_file", json{{"name", "q1.csv"}},
                     "invalid args `text` for command `save_file`: command save_file missing required key text"},
        ArgumentCase{"save_file", json{{"name", 1}, {"text", 2}},
                     "invalid args `name` for command `save_file`: invalid type: integer `1`, expected a string"},
        ArgumentCase{"save_file", json{{"name", "q1.csv"}, {"text", nullptr}},
                     "invalid args `text` for command `save_file`: invalid type: null, expected a string"},
        ArgumentCase{"save_file", json{{"name", "q1.csv"}, {"text", json::array({"a"})}},
                     "invalid args `text` for command `save_file`: invalid type: sequence, expected a string"},
        ArgumentCase{"save_file", json::array({"q1.csv", "x"}),
                     "invalid args `name` for command `save_file`: command save_file missing required key name"},
        ArgumentCase{"save_file", std::vector<std::uint8_t>{'x'},
                     "invalid args `name` for command `save_file`: command save_file expected a value for key name "
                     "but the IPC call used a bytes payload"},
        ArgumentCase{"save_bytes", json{{"base64", "QUJD"}},
                     "invalid args `name` for command `save_bytes`: command save_bytes missing required key name"},
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"text", "QUJD"}},
                     "invalid args `base64` for command `save_bytes`: command save_bytes missing required key base64"},
        ArgumentCase{"save_bytes", json{{"name", true}, {"base64", "!"}},
                     "invalid args `name` for command `save_bytes`: invalid type: boolean `true`, expected a string"},
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"base64", 1.5}},
                     "invalid args `base64` for command `save_bytes`: invalid type: floating point `1.5`, expected a "
                     "string"},
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"base64", json::object()}},
                     "invalid args `base64` for command `save_bytes`: invalid type: map, expected a string"},
        // A text the strict reader refuses: before any dialog.
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"base64", "QUJDRA"}}, "not saved: the file was not base64"},
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"base64", "QUJD\n"}}, "not saved: the file was not base64"},
        ArgumentCase{"save_bytes", json{{"name", "a.bin"}, {"base64", "QU-_"}}, "not saved: the file was not base64"}));

struct SavedCase {
    std::string command;
    json args;
    std::string bytes;
    friend void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.command << " " << c.args.dump(); }
};

class SaveWrites : public SaveCommands, public testing::WithParamInterface<SavedCase> {};

TEST_P(SaveWrites, TheFileHoldsExactlyTheBytesAndTheReplyIsItsName) {
    // In the table the page's name is q1.csv, so a reply of chosen.csv shows that the answer is
    // taken from the path the user picked.
    const fs::path chosen = dir / "chosen.csv";
    EXPECT_EQ(save(GetParam().command, GetParam().args, chosen), resolved("\"chosen.csv\""));
    // Two rows expect an empty file, and read() gives the same empty string for a missing one;
    // without this check they would pass with nothing written.
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_EQ(read(chosen), GetParam().bytes);
}

// The third row mixes a carriage return, a line separator and characters outside ASCII, which must
// arrive unchanged. "AAA=" carries 18 bits, of which padding leaves 16: two zero bytes, built by
// count because a plain literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveWrites,
    testing::Values(SavedCase{"save_file", json{{"name", "q1.csv"}, {"text", "a\n"}}, "a\n"},
                    SavedCase{"save_file", json{{"name", "q1.csv"}, {"text", ""}}, ""},
                    SavedCase{"save_file", json{{"name", "q1.csv"}, {"text", "\u00E9\r\n\u2028\U0001F600"}},
                              "\u00E9\r\n\u2028\U0001F600"},
                    SavedCase{"save_bytes", json{{"name", "q1.csv"}, {"base64", "QUJD"}}, "ABC"},
                    SavedCase{"save_bytes", json{{"name", "q1.csv"}, {"base64", "AAA="}}, std::string(2, '\0')},
                    SavedCase{"save_bytes", json{{"name", "q1.csv"}, {"base64", ""}}, ""}));

// The folders in the name are dropped for the suggestion, while its csv ending yields a single
// file type shown as "CSV".
TEST_F(SaveCommands, TheDialogOffersTheCleanedNameAndTheTypeOfTheNameAsSent) {
    auto pending = shell.invoke("main", "save_file", json{{"name", "reports/2024/q1.csv"}, {"text", "x"}});
    ASSERT_TRUE(shell.wait_for_dialogs(1));
    const auto request = fake.save_dialogs().pending().at(0);
    EXPECT_EQ(request.suggested_name, "q1.csv");
    ASSERT_EQ(request.file_types.size(), 1U);
    EXPECT_EQ(request.file_types[0].display_name, "CSV");
    EXPECT_EQ(request.file_types[0].extensions, std::vector<std::string>{"csv"});
    EXPECT_EQ(request.owner, fake.window("main").state().native_handle);
    EXPECT_FALSE(request.title.has_value());
    EXPECT_FALSE(request.starting_folder.has_value());
    // The dialog has to be answered for the command to finish; cancelling gives null without
    // touching the disk.
    fake.save_dialogs().answer(0, std::nullopt);
    EXPECT_EQ(pending.wait(), resolved("null"));
}

TEST_F(SaveCommands, WithoutANativeHandleTheDialogHasNoOwnerAndTheSaveGoesOn) {
    // Set before the call, since the command asks for the owner's handle on its way to opening the
    // dialog.
    fake.window("main").fail(fw::fake::Op::native_handle);
    auto pending = shell.invoke("main", "save_file", json{{"name", "notes"}, {"text", "x"}});
    ASSERT_TRUE(shell.wait_for_dialogs(1));
    const auto request = fake.save_dialogs().pending().at(0);
    EXPECT_FALSE(request.owner.has_value());
    // "notes" has no extension, so no file type is offered.
    EXPECT_TRUE(request.file_types.empty());
    fake.save_dialogs().answer(0, dir / "notes");
    EXPECT_EQ(pending.wait(), resolved("\"notes\""));
    EXPECT_EQ(read(dir / "notes"), "x");
}

TEST_F(SaveCommands, CancellingAnswersNullAndWritesNothing) {
    EXPECT_EQ(save("save_file", json{{"name", "q1.csv"}, {"text", "x"}}, std::nullopt), resolved("null"));
    EXPECT_EQ(save("save_bytes", json{{"name", "q1.csv"}, {"base64", "QUJD"}}, std::nullopt), resolved("null"));
    EXPECT_TRUE(dir_is_empty());
}

// Two failures from the system: the parent folder does not exist and is not created for the user
// (error 2), and the chosen path is itself a folder (error 21). Both texts are the Linux ones.
TEST_F(SaveCommands, ARefusedWriteAnswersNotSavedWithTheSystemsText) {
    EXPECT_EQ(save("save_file", json{{"name", "q1.csv"}, {"text", "x"}}, dir / "missing" / "q1.csv"),
              rejected("not saved: No such file or directory (os error 2)"));
    EXPECT_EQ(save("save_bytes", json{{"name", "q1.csv"}, {"base64", "QUJD"}}, dir),
              rejected("not saved: Is a directory (os error 21)"));
}

TEST_F(SaveCommands, AnExistingFileIsReplacedWhole) {
    // The old content is longer than the new on purpose: writing "new" over its start without
    // truncating would leave "newolder and longer content". The temporary stream closes at the end
    // of this statement, so the old text is on disk before the save begins.
    std::ofstream(dir / "q1.csv") << "an older and longer content";
    EXPECT_EQ(save("save_file", json{{"name", "q1.csv"}, {"text", "new"}}, dir / "q1.csv"), resolved("\"q1.csv\""));
    EXPECT_EQ(read(dir / "q1.csv"), "new");
}

// Each save has its own dialog; the second finishes while the first one's dialog is still open.
TEST_F(SaveCommands, ASecondSaveRunsWhileTheFirstDialogIsOpen) {
    auto first = shell.invoke("main", "save_file", json{{"name", "first.txt"}, {"text", "1"}});
    ASSERT_TRUE(shell.wait_for_dialogs(1));
    auto second = shell.invoke(talvex::testing::popout, "save_file", json{{"name", "second.txt"}, {"text", "2"}});
    ASSERT_TRUE(shell.wait_for_dialogs(2));
    EXPECT_EQ(fake.save_dialogs().pending().at(1).suggested_name, "second.txt");

    // Answering the later dialog first keeps the earlier one at index 0.
    fake.save_dialogs().answer(1, dir / "second.txt");
    EXPECT_EQ(second.wait(), resolved("\"second.txt\""));
    // reply() looks without waiting, so this shows the first command is still held by its own
    // dialog.
    EXPECT_FALSE(first.reply().has_value());
    EXPECT_EQ(read(dir / "second.txt"), "2");

    fake.save_dialogs().answer(0, dir / "first.txt");
    EXPECT_EQ(first.wait(), resolved("\"first.txt\""));
    EXPECT_EQ(read(dir / "first.txt"), "1");
}

}  // namespace
