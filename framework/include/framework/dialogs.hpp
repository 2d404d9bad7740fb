/*
 * Plain data for a backend's save dialog and message box: the caller fills in a request, and the
 * backend answers with an optional path or a MessageBoxAnswer.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/window.hpp"

namespace fw {

struct FileType {
    std::string display_name;
    std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogRequest {
    std::string suggested_name;
    std::vector<FileType> file_types;  // at most one
    std::optional<NativeWindow> owner;
    std::optional<std::string> title;
    std::optional<std::filesystem::path> starting_folder;
};

enum class MessageBoxButtons { yes_no, ok };
enum class MessageBoxIcon { information, error };
// Failure is an enumerator here because message_box returns this type directly, with no Result
// around it.
enum class MessageBoxAnswer { yes, no, ok, failed };

struct MessageBoxSpec {
    std::optional<NativeWindow> owner;
    std::string title;
    std::string text;
    MessageBoxButtons buttons = MessageBoxButtons::ok;
    MessageBoxIcon icon = MessageBoxIcon::information;
};

}  // namespace fw
