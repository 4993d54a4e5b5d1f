#include "platform/web_host_storage.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "control/control.h"
#include "persistence/save_load.h"

namespace {

void (*when_ready)() = nullptr;
const char* mounted_folder = nullptr;
bool sync_running = false;
bool sync_wanted = false;

// What the folder held at the last write-back: size and change time of each
// file the program writes.
constexpr int WATCHED_FILES = 6;
const char* const watched[WATCHED_FILES] = {"pool_1.tdm", "pool_2.tdm", "pool_3.tdm", "pool_4.tdm",
                                            RECOVERY_POOL_FILE_NAME, RECOVERY_FILE_SET_ASIDE_NAME};
struct file_mark_type {
    long long size;
    long long changed_ns;
};
file_mark_type written[WATCHED_FILES];

void mark_folder(file_mark_type* marks) {
    for (int i = 0; i < WATCHED_FILES; ++i) {
        struct stat info;
        if (stat(watched[i], &info) == 0) {
            marks[i].size = static_cast<long long>(info.st_size);
            marks[i].changed_ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        } else {
            marks[i].size = -1;
            marks[i].changed_ns = 0;
        }
    }
}

}  // namespace

EM_JS(void, web_storage_mount_js, (const char* folder), {
    var name = UTF8ToString(folder);
    FS.mkdir(name);
    FS.mount(IDBFS, {}, name);
    FS.syncfs(true, function(error) {
        if (error) console.warn("Tidemarl: the browser keeps no ponds here:", error);
        Module["_web_storage_loaded"]();
    });
});

EM_JS(void, web_storage_write_js, (), {
    FS.syncfs(false, function(error) {
        if (error) console.warn("Tidemarl: could not keep the ponds in the browser:", error);
        Module["_web_storage_written"]();
    });
});

// For a page that is going away: its callbacks would never run, so the
// files go into one write transaction at once, before the handler returns.
EM_JS(void, web_storage_write_at_once_js, (const char* folder), {
    var name = UTF8ToString(folder);
    var db = IDBFS.dbs[name];
    if (!db) return;
    try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        FS.readdir(name).forEach(function(file) {
            if (file == "." || file == "..") return;
            var path = name + "/" + file;
            IDBFS.loadLocalEntry(path, function(error, entry) {
                if (!error && entry.contents) store.put(entry, path);
            });
        });
        // Without an explicit commit the transaction waits for the page's
        // next turn, which a page being unloaded never has.
        if (transaction.commit) transaction.commit();
    } catch (error) {
        console.warn("Tidemarl: could not keep the ponds in the browser:", error);
    }
});

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_storage_loaded() {
    mark_folder(written);
    if (when_ready != nullptr) when_ready();
}

EMSCRIPTEN_KEEPALIVE void web_storage_written() {
    sync_running = false;
    // A save made while the write-back ran goes in another.
    if (sync_wanted) web_storage_sync_if_changed();
}

}  // extern "C"

void web_storage_start(const char* folder, void (*ready)()) {
    when_ready = ready;
    mounted_folder = folder;
    web_storage_mount_js(folder);
    if (chdir(folder) != 0) std::fprintf(stderr, "tidemarl: cannot enter '%s'\n", folder);
}

void web_storage_sync_if_changed() {
    if (sync_running) {
        sync_wanted = true;
        return;
    }
    sync_wanted = false;
    file_mark_type now[WATCHED_FILES];
    mark_folder(now);
    if (std::memcmp(now, written, sizeof now) == 0) return;
    std::memcpy(written, now, sizeof now);
    sync_running = true;
    web_storage_write_js();
}

void web_storage_write_at_once() {
    if (mounted_folder == nullptr) return;
    mark_folder(written);
    web_storage_write_at_once_js(mounted_folder);
}
