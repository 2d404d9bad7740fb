/*
 * Remembers in two atomics which thread owns the loop and whether it takes work, so that other
 * threads can ask without a lock. Posted work travels as a heap-allocated function in a GLib
 * source that runs once.
 */
#include "loop.hpp"

#include <atomic>
#include <thread>

#include <glib.h>

namespace fw::gtk {

namespace {

std::atomic<std::thread::id> loop_thread;
std::atomic<bool> accepting{false};

gboolean run_posted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    // Removing the source makes GLib call free_posted, which is where the function is deleted.
    return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void adopt_loop_thread() { loop_thread = std::this_thread::get_id(); }
bool on_loop_thread() { return loop_thread.load() == std::this_thread::get_id(); }

void set_loop_accepting(bool value) { accepting = value; }
bool loop_accepting() { return accepting.load(); }

bool post_to_loop(std::function<void()> work) {
    if (!accepting.load()) return false;
    // Always queued, also from the loop thread itself.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(work)), free_posted);
    return true;
}

Error loop_gone() { return Error{e_fail, "the event loop is not running"}; }

}  // namespace fw::gtk
