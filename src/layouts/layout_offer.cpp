/*
 * Turns the found layouts into the question shown to the user and the JSON handed on after a yes.
 * Both keep the list's order.
 */
#include "layouts/layout_offer.hpp"

#include <nlohmann/json.hpp>

namespace talvex {

std::string layout_offer_question(const std::vector<DesktopLayout>& layouts) {
    std::string names;
    for (const DesktopLayout& layout : layouts) {
        if (!names.empty()) names += ", ";
        // Chosen by kind, not by name, so a workspace that happens to be called DESKTOP is still
        // shown under its plain name.
        names += layout.kind == kind_layout ? "DESKTOP (the desktop as you last closed it)" : layout.name;
    }
    return "This PC's Talvex Terminal desktop kept " + std::to_string(layouts.size()) + " layout" +
           (layouts.size() == 1 ? "" : "s") + ": " + names +
           ".\n\n"
           "Import them into your account? Each becomes a workspace, opened with WKSP <name>: the panels and "
           "what they showed, in default positions - where they sat on the screen is not kept. A name your "
           "account already has is left as it is, and the desktop's own settings are not changed."
           "\n\n"
           "You are asked this once.";
}

std::string layouts_json(const std::vector<DesktopLayout>& layouts) {
    // ordered_json keeps the members in the order written.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const DesktopLayout& layout : layouts) {
        array.push_back({{"name", layout.name}, {"kind", layout.kind}, {"value", layout.value}});
    }
    // An indent of -1 gives compact output. The replace handler writes U+FFFD for invalid UTF-8,
    // where the default one would throw.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace talvex
