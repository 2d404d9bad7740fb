#include <atomic>
#include <thread>

#include "fake_app.hpp"

namespace {

using fw::fake::utf16_bytes;
namespace reg = fw::registry;

TEST_F(FakeAppTest, RegistryEnumeratesAsTheSystemDoes) {
    auto& registry = fake().registry();
    registry.set_value(u"Software\\T", u"ab", reg::reg_sz, utf16_bytes(u"xyz"));
    registry.set_value(u"Software\\T", u"c", reg::reg_dword, {1, 0, 0, 0});

    std::unique_ptr<reg::Key> missing;
    EXPECT_EQ(registry.open_current_user_key(u"Software\\none", reg::key_read, missing), reg::error_file_not_found);

    std::unique_ptr<reg::Key> key;
    ASSERT_EQ(registry.open_current_user_key(u"software\\t", reg::key_read, key), reg::error_success);
    reg::KeyInfo info;
    // The value grows between the query and the enumeration.
    registry.after_next_query_info(
        [&] { registry.set_value(u"Software\\T", u"AB", reg::reg_sz, utf16_bytes(u"longer")); });
    ASSERT_EQ(key->query_info(info), reg::error_success);
    EXPECT_EQ(info.values, 2U);
    EXPECT_EQ(info.max_value_name_len, 2U);
    EXPECT_EQ(info.max_value_data_len, 6U);

    // Room for the reported name and data plus one UTF-16 unit each: 3 units and 8 bytes. The
    // grown value "longer" takes 12 bytes and no longer fits.
    std::vector<char16_t> name(info.max_value_name_len + 1);
    std::vector<std::uint8_t> data(info.max_value_data_len + 2);
    // Both lengths start from the full buffer sizes on each call, so one result cannot shrink the
    // room for the next.
    auto enumerate = [&](std::uint32_t index, std::uint32_t& type) {
        auto name_len = static_cast<std::uint32_t>(name.size());
        auto data_len = static_cast<std::uint32_t>(data.size());
        return key->enum_value(index, name, name_len, type, data, data_len);
    };
    std::uint32_t type = 0;
    // A value that does not fit is reported under its own index and does not stop the enumeration:
    // index 1 still succeeds, and index 2 is past the end.
    EXPECT_EQ(enumerate(0, type), reg::error_more_data);
    EXPECT_EQ(enumerate(1, type), reg::error_success);
    EXPECT_EQ(type, reg::reg_dword);
    EXPECT_EQ(enumerate(2, type), reg::error_no_more_items);

    // The failed open above left nothing counted; releasing the pointer closes the remaining key.
    EXPECT_EQ(registry.open_keys(), 1U);
    key.reset();
    EXPECT_EQ(registry.open_keys(), 0U);
}

TEST_F(FakeAppTest, AnUnansweredBoxWaitsForTheTest) {
    auto app = start();
    // One scripted answer serves the first box, leaving the second without any.
    fake().message_boxes().queue_answer(fw::MessageBoxAnswer::no);

    std::atomic<int> answers = 0;
    fw::MessageBoxAnswer first{};
    fw::MessageBoxAnswer second{};
    // The boxes are raised from another thread because an unanswered one blocks its caller, while
    // this thread must stay free to pump and answer.
    std::thread box_thread([&] {
        first = app.message_box({std::nullopt, "T", "scripted", fw::MessageBoxButtons::yes_no, {}});
        ++answers;
        second = app.message_box({std::nullopt, "T", "waits", fw::MessageBoxButtons::yes_no, {}});
        ++answers;
    });
    ASSERT_TRUE(fake().run_until([&] { return fake().message_boxes().pending().size() == 1; }));
    EXPECT_EQ(fake().message_boxes().pending()[0].text, "waits");
    EXPECT_EQ(answers, 1);
    fake().message_boxes().answer(0, fw::MessageBoxAnswer::yes);
    box_thread.join();

    // Read after the join, which makes these plain variables visible to this thread.
    EXPECT_EQ(first, fw::MessageBoxAnswer::no);
    EXPECT_EQ(second, fw::MessageBoxAnswer::yes);
    EXPECT_EQ(fake().message_boxes().shown().size(), 2U);
    // On the loop thread nobody could answer: the box fails at once.
    EXPECT_EQ(app.message_box({}), fw::MessageBoxAnswer::failed);
}

TEST_F(FakeAppTest, ALaterStartHandsItsArgumentsOver) {
    fake().set_args({"/opt/talvex/talvex-desktop", "--quit"});
    fake().set_working_directory("/home/user");
    fake().set_other_instance(fw::fake::OtherInstance::running);
    // The callback belongs to the instance already running, so in the later start it must stay
    // uncalled.
    bool called = false;
    try {
        (void)fw::Builder::default_builder()
            .plugin_single_instance([&](const fw::App&, std::vector<std::string>, std::string) { called = true; })
            .build(fw::AppContext{});
        FAIL() << "the later start went on";
    } catch (const fw::fake::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    ASSERT_TRUE(fake().hand_over().has_value());
    EXPECT_EQ(fake().hand_over()->args, (std::vector<std::string>{"/opt/talvex/talvex-desktop", "--quit"}));
    EXPECT_EQ(fake().hand_over()->working_directory, "/home/user");
    EXPECT_FALSE(called);
}

}  // namespace
