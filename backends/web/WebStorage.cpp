#include "backends/web/WebStorage.hpp"

#include <emscripten/emscripten.h>

namespace {

std::function<void()>& readyCall() {
    static std::function<void()> call;
    return call;
}

// Mounts IndexedDB's file system at the folder, marks the folder written whenever a file
// under it is written, cut, moved, made or deleted, and reads the stored files in.
// clang-format off
EM_JS(void, spin_storage_open, (const char* folder), {
    var root = UTF8ToString(folder);
    var s = Module["spinStorage"] = {root: root, written: false, syncing: false, failed: false};
    try {
        FS.mkdirTree(root);
        FS.mount(IDBFS, {}, root);
    } catch (e) {
        console.error("storage: cannot mount the browser storage at " + root + ": " + e);
    }
    var mark = function(path) {
        if (typeof path === "string" && (path === root || path.indexOf(root + "/") === 0)) s.written = true;
    };
    // Every change to a file goes through one of these (also from other threads, whose file
    // calls the main thread carries out).
    var watch = function(name, pathsOf) {
        var call = FS[name];
        FS[name] = function() {
            pathsOf.apply(null, arguments).forEach(mark);
            return call.apply(FS, arguments);
        };
    };
    watch("write", function(stream) { return [stream && stream.path]; });
    watch("ftruncate", function(fd) { var st = FS.getStream(fd); return [st && st.path]; });
    watch("truncate", function(path) { return [path]; });
    watch("unlink", function(path) { return [path]; });
    watch("rmdir", function(path) { return [path]; });
    watch("mkdir", function(path) { return [path]; });
    watch("rename", function(from, to) { return [from, to]; });
    FS.syncfs(true, function(err) {
        if (err) console.error("storage: the saved game cannot be read from the browser storage (" + err +
                               "); starting afresh");
        s.written = false;
        _spin_storage_ready();
    });
});
// clang-format on

// clang-format off
EM_JS(void, spin_storage_sync, (void), {
    var s = Module["spinStorage"];
    if (!s || !s.written || s.syncing) return;
    s.written = false;
    s.syncing = true;
    FS.syncfs(false, function(err) {
        s.syncing = false;
        if (!err) {
            s.failed = false;
            return;
        }
        // Tried again after the next frame; said once until a save goes through.
        if (!s.failed) console.error("storage: cannot save to the browser storage: " + err);
        s.failed = true;
        s.written = true;
    });
});
// clang-format on

// clang-format off
EM_JS(int, spin_storage_pending, (void), {
    var s = Module['spinStorage'];
    return s && (s.written || s.syncing) ? 1 : 0;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void spin_storage_ready() {
    if (auto call = std::move(readyCall())) call();
}

namespace spin {

void WebStorage::open(const std::string& folder, std::function<void()> ready) {
    readyCall() = std::move(ready);
    spin_storage_open(folder.c_str());
}

void WebStorage::syncIfWritten() { spin_storage_sync(); }

bool WebStorage::syncPending() { return spin_storage_pending() != 0; }

}  // namespace spin
