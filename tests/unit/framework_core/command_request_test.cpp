/*
 * Builds command requests whose reply channel writes into a local Reply, then checks argument
 * lookup, single delivery and the lookups of a missing application. request() fixes the command
 * name and window labels, so the tests differ in the body they pass and the methods they call. No
 * command handler runs: results come from return values, or from Reply once a request has been
 * answered.
 */
#include <gtest/gtest.h>

#include "framework/app.hpp"

namespace {

struct Reply {
    int count = 0;
    bool ok = false;
    std::string json;
};

// The channel's callback keeps a reference to reply, so reply must outlive the request and any
// copy of its channel.
fw::CommandRequest request(fw::InvokeBody body, Reply& reply) {
    fw::ReplyChannel channel([&reply](bool ok, std::string json) {
        ++reply.count;
        reply.ok = ok;
        reply.json = std::move(json);
    });
    return fw::CommandRequest("save_file", std::move(body), {}, "main", "main", channel, {});
}

TEST(CommandRequest, StringArgumentErrorsUseTheFrameworkTexts) {
    using nlohmann::json;
    const std::string prefix = "invalid args `name` for command `save_file`: ";
    // A text or array body counts as a missing key, a bytes body has its own text, and a present
    // value of the wrong type is named by its JSON type.
    struct Case {
        fw::InvokeBody body;
        std::string reason;
    } cases[] = {
        {json::object(), "command save_file missing required key name"},
        {json::array({"name"}), "command save_file missing required key name"},
        {json("name"), "command save_file missing required key name"},
        {std::vector<std::uint8_t>{1, 2}, "command save_file expected a value for key name but the IPC call used a bytes payload"},
        {json{{"name", 5}}, "invalid type: integer `5`, expected a string"},
        {json{{"name", nullptr}}, "invalid type: null, expected a string"},
        {json{{"name", true}}, "invalid type: boolean `true`, expected a string"},
        {json{{"name", json::array()}}, "invalid type: sequence, expected a string"},
        {json{{"name", json::object()}}, "invalid type: map, expected a string"},
    };
    for (auto& c : cases) {
        Reply reply;
        auto r = request(c.body, reply);
        auto arg = r.string_arg("name");
        // Reading error() from a result that holds a value is undefined, so this has to stop the
        // test.
        ASSERT_FALSE(arg.has_value()) << c.reason;
        EXPECT_EQ(arg.error(), json(prefix + c.reason));
    }
}

TEST(CommandRequest, StringArgumentIsTakenFromTheObject) {
    Reply reply;
    auto r = request(nlohmann::json{{"name", "q1.csv"}, {"extra", 1}}, reply);
    EXPECT_EQ(r.string_arg("name"), std::string("q1.csv"));
}

TEST(ReplyChannel, DeliversExactlyOneReply) {
    Reply reply;
    auto r = request(nlohmann::json::object(), reply);
    // The first answer wins: a late reject that got through would set ok to false and raise count
    // to 2.
    r.resolve("\"0.248.2\"");
    r.reject(nlohmann::json("late"));
    r.resolve("null");
    EXPECT_EQ(reply.count, 1);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.json, "\"0.248.2\"");
}

TEST(CommandRequest, AppAndWindowOfAGoneApplicationAreErrorValues) {
    Reply reply;
    auto r = request(nlohmann::json::object(), reply);
    EXPECT_FALSE(r.app().has_value());
    EXPECT_FALSE(r.window().has_value());
    EXPECT_TRUE(r.window().error().is_string());
}

}  // namespace
