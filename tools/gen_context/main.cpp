// gen_context <shell.json> <capability.json> <app host> <output.cpp> <command>...
//
// Writes the configuration and the capability's grants, resolved against the application's
// permission manifest (an "allow-"/"deny-" pair per command), as C++ data.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

std::string literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string dashed(std::string text) {
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

json read_json(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return json::parse(in);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string string_list(const json& values, const std::string& app_host) {
    std::string out = "{";
    for (const auto& v : values) out += literal(replace_all(v.get<std::string>(), "${APP_HOST}", app_host)) + ", ";
    return out + "}";
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 6) {
        std::cerr << "usage: gen_context <shell.json> <capability.json> <app host> <output.cpp> <command>...\n";
        return 2;
    }
    json config = read_json(argv[1]);
    json capability = read_json(argv[2]);
    std::string app_host = argv[3];
    std::vector<std::string> commands(argv + 5, argv + argc);
    std::sort(commands.begin(), commands.end());

    // The application's manifest: which command each permission allows or denies.
    std::map<std::string, std::pair<std::string, bool>> manifest;
    for (const auto& c : commands) {
        manifest["allow-" + dashed(c)] = {c, true};
        manifest["deny-" + dashed(c)] = {c, false};
    }

    std::map<std::string, bool> allowed;  // command -> granted
    for (const auto& id : capability.at("permissions")) {
        auto it = manifest.find(id.get<std::string>());
        if (it == manifest.end()) throw std::runtime_error("unknown permission " + id.get<std::string>());
        if (it->second.second) allowed[it->second.first] = true;
    }

    std::ostringstream out;
    out << "// Generated from shell.json and " << capability.at("identifier").get<std::string>()
        << ".json by gen_context. Do not edit.\n"
        << "#include \"context/generated_context.hpp\"\n\n"
        << "namespace talvex::generated {\n\n"
        << "fw::AppConfig app_config() {\n"
        << "    fw::AppConfig c;\n"
        << "    c.product_name = " << literal(config.at("product_name")) << ";\n"
        << "    c.identifier = " << literal(config.at("identifier")) << ";\n"
        << "    c.csp = " << literal(config.at("csp")) << ";\n";
    if (!config.at("dev_csp").is_null()) out << "    c.dev_csp = " << literal(config.at("dev_csp")) << ";\n";
    out << "    c.frontend_dist = " << literal(config.at("frontend_dist")) << ";\n"
        << "    c.windows = " << string_list(config.at("windows"), app_host) << ";\n"
        << "    c.bundle_icons = " << string_list(config.at("bundle_icons"), app_host) << ";\n"
        << "    c.plugins = " << string_list(config.at("plugins"), app_host) << ";\n"
        << "    c.freeze_prototype = " << (config.at("freeze_prototype").get<bool>() ? "true" : "false") << ";\n"
        << "    c.csp_modification_disabled = "
        << (config.at("csp_modification_disabled").get<bool>() ? "true" : "false") << ";\n"
        << "    return c;\n}\n\n";

    out << "std::vector<std::string_view> app_commands() {\n    return {";
    for (const auto& c : commands) out << literal(c) << ", ";
    out << "};\n}\n\n";

    out << "std::vector<Grant> app_host_grants() {\n    return {\n";
    for (const auto& [command, granted] : allowed) {
        out << "        Grant{" << literal(command) << ", " << (capability.value("local", false) ? "true" : "false")
            << ", " << string_list(capability.at("remote").at("urls"), app_host) << ", "
            << string_list(capability.at("windows"), app_host) << ", "
            << string_list(capability.value("webviews", json::array()), app_host) << "},\n";
    }
    out << "    };\n}\n\n}  // namespace talvex::generated\n";

    std::ofstream file(argv[4], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : 1;
} catch (const std::exception& e) {
    std::cerr << "gen_context: " << e.what() << "\n";
    return 1;
}
