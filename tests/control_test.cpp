// The driver's start-up and shut-down with the recovery file, the frame's
// annotation circles, and the input dispatch, exercised through the host's
// own entry points on a headless 600 x 500 window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <utime.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/pacing.h"
#include "control/pond_folder.h"
#include "control/time_control.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "observation/microscope.h"
#include "persistence/save_load.h"
#include "swimbots/designer_genes.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 600;
constexpr int HEIGHT = 500;
constexpr int SETTLE_TICKS = 40;  // enough for any screen's opening animation


std::vector<char> file_bytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const char* name, const std::vector<char>& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A pool file header with the given version and nothing after it.
std::vector<char> header_only_file(int32_t version)
{
    std::vector<char> bytes(16, 0);
    std::memcpy(bytes.data(), &version, 4);
    return bytes;
}

void ticks(int n)
{
    for (int i = 0; i < n; i++) {
        compute();
    }
}

const interface_type* ui() { return get_interface(); }

// The window pixel that the level-0 mapping puts nearest a pond point.
void pond_to_pixel(vector_2D_type p, int* px, int* py)
{
    int lo = 0;
    int hi = WIDTH - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        float wx = 0.0f;
        float wy = 0.0f;
        map_screen_coordinate_to_world_coordinate(mid, 0, &wx, &wy);
        if (wx < p.x) lo = mid + 1; else hi = mid;
    }
    *px = lo;
    lo = 0;
    hi = HEIGHT - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        float wx = 0.0f;
        float wy = 0.0f;
        map_screen_coordinate_to_world_coordinate(0, mid, &wx, &wy);
        if (wy > p.y) lo = mid + 1; else hi = mid;
    }
    *py = lo;
}

// The window pixel at a button's centre, checked against the hit test.
void button_pixel(uint16_t button, int* x, int* y)
{
    const vector_2D_type c = Wexo_button_center(button);
    *x = static_cast<int>(c.x * WIDTH);
    *y = static_cast<int>((1.0f - c.y) * HEIGHT);
    ASSERT_EQ(compute_button_states(*x, *y, WEXO_MOUSE_UP), button) << "button " << button;
}

void press_button(uint16_t button)
{
    int x = 0;
    int y = 0;
    button_pixel(button, &x, &y);
    press_mouse_button(0, x, y);
}

void release_on_button(uint16_t button)
{
    int x = 0;
    int y = 0;
    button_pixel(button, &x, &y);
    release_mouse_button(0, x, y);
}

void click(uint16_t button)
{
    press_button(button);
    release_on_button(button);
}

void open_file_screen()
{
    press_key(KEY_P);
    ticks(SETTLE_TICKS);
    ASSERT_TRUE(ui()->file_screen.on_off_switch);
}

microscope_type view()
{
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// A still view of the pond that tracks nothing, projected at once.
void hold_view_still(vector_2D_type c, float size)
{
    microscope_type m = view();
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    m.center = c;
    m.size = size;
    m.velocity = {0.0f, 0.0f};
    m.zoom_velocity = 0.0f;
    m.left = c.x - size / 2;
    m.right = c.x + size / 2;
    m.bottom = c.y - size / 2;
    m.top = c.y + size / 2;
    set_microscope_data(&m);
}

cursor_dab_type cursor_dab()
{
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    return pond.cursor_dab;
}

// Share of 36 points on the circle of radius 20 round p drawn in colour 30,
// with a pixel of slack for the circle's own rasterisation.
double annotation_coverage(vector_2D_type p)
{
    const uint16_t ink = get_color_pixel(30);
    const uint16_t* pixels = get_back_buffer_pixels();
    int hits = 0;
    for (int i = 0; i < 36; i++) {
        const double a = i * 10.0 * M_PI / 180.0;
        const vector_2D_type q = {static_cast<float>(p.x + 20.0 * std::cos(a)),
                                  static_cast<float>(p.y + 20.0 * std::sin(a))};
        int x = 0;
        int y = 0;
        pond_to_pixel(q, &x, &y);
        bool hit = false;
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                const int px = x + dx;
                const int py = y + dy;
                if (px >= 0 && px < WIDTH && py >= 0 && py < HEIGHT && pixels[py * WIDTH + px] == ink) {
                    hit = true;
                }
            }
        }
        hits += hit ? 1 : 0;
    }
    return hits / 36.0;
}

class ControlTest : public ::testing::Test {
protected:
    window_type window{WIDTH, HEIGHT, nullptr, nullptr};
    fs::path old_directory;
    fs::path directory;
    bool running = false;

    // Each test gets its own working directory: the recovery and pool files
    // have fixed names, and tests may run side by side.
    void SetUp() override
    {
        old_directory = fs::current_path();
        char name[] = "/tmp/tidemarl_control_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        fs::current_path(directory);
    }

    void TearDown() override
    {
        if (running) {
            stop();
        }
        fs::current_path(old_directory);
        fs::remove_all(directory);
    }

    void start(bool use_recovery_file = false, int seed = 7)
    {
        Wexo_restart_random_stream();
        // The program starts once per process; these tests start many times,
        // and the interface keeps its screens' switches between starts.
        turn_off_all_interface_screens();
        const control_options_type options = {static_cast<uint32_t>(seed * 10), use_recovery_file, false};
        initialize_with_options(&window, &options);
        resize_screen(&window);
        running = true;
    }

    void stop()
    {
        terminate();
        running = false;
    }
};

// ---- Start-up and shut-down ----

TEST_F(ControlTest, StartWithoutRecoveryFileIsBornFreshAndSavedAtExit)
{
    start(true);
    EXPECT_EQ(control_time(), 0u);
    EXPECT_EQ(get_swimmer_count(), 200);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* swimmer = swimmer_record(s);
        ASSERT_EQ(swimmer->alive != 0, s < 200) << "slot " << s;
        if (s < 200) {
            ASSERT_EQ(swimmer->energy, 50.0f) << "slot " << s;
        }
    }
    EXPECT_EQ(number_of_food_bits(), 1200);
    EXPECT_EQ(pond_energy_level(), 0.0f);
    EXPECT_TRUE(ui()->showing_title);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    EXPECT_FALSE(fs::exists(RECOVERY_POOL_FILE_NAME));

    stop();
    // The exit save of that untouched pond: 200 swimbots and 1200 food bits.
    EXPECT_EQ(fs::file_size(RECOVERY_POOL_FILE_NAME), 460216u);
}

TEST_F(ControlTest, RecoveryFileContinuesThePond)
{
    start(true);
    ticks(150);
    const int swimmers = get_swimmer_count();
    const int food = number_of_food_bits();
    const vector_2D_type first = swimmer_record(0)->position;
    stop();

    start(true, 99);  // another seed: nothing may be born from it
    EXPECT_EQ(control_time(), 150u);
    EXPECT_EQ(get_swimmer_count(), swimmers);
    EXPECT_EQ(number_of_food_bits(), food);
    EXPECT_EQ(swimmer_record(0)->position.x, first.x);
    EXPECT_EQ(swimmer_record(0)->position.y, first.y);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    compute();
    EXPECT_EQ(control_time(), 151u);
}

// A refused recovery file starts a fresh pond, says why on the file screen,
// and is kept under another name instead of being overwritten at exit; a
// later one never goes over an earlier one.
TEST_F(ControlTest, RefusedRecoveryFileStartsFreshAndIsSetAside)
{
    struct case_type {
        const char* what;
        std::vector<char> bytes;
        FileLoadingStatus status;
        const char* kept_as;
    };
    const std::string second = std::string(RECOVERY_FILE_SET_ASIDE_NAME) + ".2";
    const std::string third = std::string(RECOVERY_FILE_SET_ASIDE_NAME) + ".3";
    const case_type cases[] = {
        {"another version", header_only_file(2), FileLoadingStatusWrongVersion, RECOVERY_FILE_SET_ASIDE_NAME},
        {"truncated", header_only_file(3), FileLoadingStatusDamaged, second.c_str()},
        {"a FIFO", {}, FileLoadingStatusCantRead, third.c_str()},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(RECOVERY_POOL_FILE_NAME);
        if (c.status == FileLoadingStatusCantRead) {
            ASSERT_EQ(mkfifo(RECOVERY_POOL_FILE_NAME, 0644), 0);  // would hang a reader that waits
        } else {
            write_bytes(RECOVERY_POOL_FILE_NAME, c.bytes);
        }
        start(true);
        EXPECT_EQ(control_time(), 0u);
        EXPECT_EQ(get_swimmer_count(), 200);
        EXPECT_EQ(number_of_food_bits(), 1200);
        EXPECT_TRUE(ui()->file_screen.on_off_switch);
        EXPECT_EQ(ui()->file_screen.loading_status, c.status);
        // Moved before the screen names it, under the name it really got.
        EXPECT_STREQ(interface_loading_subject()->kept_as, c.kept_as);
        EXPECT_TRUE(fs::exists(fs::symlink_status(c.kept_as)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(RECOVERY_POOL_FILE_NAME)));
        ticks(5);
        stop();

        if (c.status == FileLoadingStatusCantRead) {
            EXPECT_TRUE(fs::is_fifo(c.kept_as));
        } else {
            EXPECT_EQ(file_bytes(c.kept_as), c.bytes);
        }
        static pool_file_info_type info;
        EXPECT_TRUE(read_pool_file_info(RECOVERY_POOL_FILE_NAME, &info));
        EXPECT_EQ(info.time, 5u);
    }
    EXPECT_EQ(file_bytes(RECOVERY_FILE_SET_ASIDE_NAME), header_only_file(2));
    EXPECT_EQ(file_bytes(second.c_str()), header_only_file(3));

    // However many set-aside files there are, the next one finds a name and
    // the pond is saved, at exit and at every save after.
    for (int n = 4; n <= 1000; n++) {
        write_bytes((std::string(RECOVERY_FILE_SET_ASIDE_NAME) + "." + std::to_string(n)).c_str(), {});
    }
    write_bytes(RECOVERY_POOL_FILE_NAME, header_only_file(3));
    start(true);
    const std::string next = std::string(RECOVERY_FILE_SET_ASIDE_NAME) + ".1001";
    EXPECT_STREQ(interface_loading_subject()->kept_as, next.c_str());
    EXPECT_EQ(file_bytes(next.c_str()), header_only_file(3));
    for (int save = 1; save <= 3; save++) {
        ticks(2);
        EXPECT_TRUE(save_recovery_pond());
        static pool_file_info_type info;
        EXPECT_TRUE(read_pool_file_info(RECOVERY_POOL_FILE_NAME, &info));
        EXPECT_EQ(info.time, 2u * save);
    }
    stop();
    EXPECT_FALSE(fs::exists(std::string(RECOVERY_FILE_SET_ASIDE_NAME) + ".1002"));
    EXPECT_EQ(file_bytes(next.c_str()), header_only_file(3));
    EXPECT_EQ(file_bytes(RECOVERY_FILE_SET_ASIDE_NAME), header_only_file(2));
}

// Runs check in a child process without root's privileges (permission bits
// do not stop root); returns its exit code, 0 when every check held.
int as_unprivileged_user(const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A recovery file the user may not read may still hold a good pond: it is
// kept like a damaged one. A folder nothing can be written in is said on
// screen at start-up.
TEST_F(ControlTest, UnreadableRecoveryFileAndReadOnlyFolderAreSaidOnScreen)
{
    start(true);
    ticks(7);
    stop();
    const std::vector<char> pond = file_bytes(RECOVERY_POOL_FILE_NAME);
    ASSERT_EQ(chmod(RECOVERY_POOL_FILE_NAME, 0), 0);
    ASSERT_EQ(chown(".", 65534, 65534), 0) << "the folder goes to the unprivileged user";
    fs::remove(FOLDER_LOCK_FILE_NAME);
    EXPECT_EQ(as_unprivileged_user([this] {
                  start(true);
                  const bool said = ui()->file_screen.on_off_switch &&
                                    ui()->file_screen.loading_status == FileLoadingStatusCantRead;
                  const bool fresh = control_time() == 0;
                  stop();
                  return said ? (fresh ? 0 : 2) : 1;
              }),
              0);
    EXPECT_EQ(file_bytes(RECOVERY_FILE_SET_ASIDE_NAME), pond);

    ASSERT_EQ(chmod(".", 0555), 0);
    EXPECT_EQ(as_unprivileged_user([this] {
                  start(true);
                  const bool said = ui()->file_screen.on_off_switch &&
                                    ui()->file_screen.loading_status == FileLoadingStatusFolderReadOnly;
                  stop();
                  return said ? 0 : 1;
              }),
              0);
    chmod(".", 0755);
}

// One program per folder: a second copy says so, runs, and leaves the
// folder's recovery file to the first. The lock goes with its holder.
TEST_F(ControlTest, SecondCopyInAFolderSaysSoAndKeepsNoPond)
{
    const int other = open(FOLDER_LOCK_FILE_NAME, O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);  // the first copy
    start(true);
    EXPECT_TRUE(ui()->file_screen.on_off_switch);
    EXPECT_EQ(ui()->file_screen.loading_status, FileLoadingStatusFolderInUse);
    EXPECT_EQ(get_swimmer_count(), 200);
    ticks(3);
    stop();
    EXPECT_FALSE(fs::exists(RECOVERY_POOL_FILE_NAME));
    close(other);

    start(true);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    const int probe = open(FOLDER_LOCK_FILE_NAME, O_RDWR);
    EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << "the running copy holds the lock";
    ticks(3);
    stop();
    EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0) << "the lock is released at exit";
    close(probe);
    EXPECT_TRUE(fs::exists(RECOVERY_POOL_FILE_NAME));
}

// Whether another process could take the folder's lock now (a fresh open
// of its own, as a second copy of the program makes).
bool another_copy_could_take_the_lock()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(take_folder_lock() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A copy that locks the folder and one that locks only the lock file keep
// each other out; a lock file that cannot be locked makes a guest, and a
// holder stays the only one when its lock file is deleted or renamed.
TEST_F(ControlTest, FolderLockIsExclusiveAgainstEitherKindOfHolder)
{
    struct case_type {
        const char* what;
        std::function<int()> make_holder;  // returns an fd to close afterwards, or -1
    };
    const case_type cases[] = {
        {"a copy holding the lock file",
         [] {
             const int fd = open(FOLDER_LOCK_FILE_NAME, O_RDWR | O_CREAT, 0644);
             EXPECT_EQ(flock(fd, LOCK_EX), 0);
             return fd;
         }},
        {"a copy holding the folder",
         [] {
             const int fd = open(".", O_RDONLY | O_DIRECTORY);
             EXPECT_EQ(flock(fd, LOCK_EX), 0);
             return fd;
         }},
        {"a dangling symbolic link", [] { EXPECT_EQ(symlink("nowhere/at/all", FOLDER_LOCK_FILE_NAME), 0); return -1; }},
        {"a FIFO", [] { EXPECT_EQ(mkfifo(FOLDER_LOCK_FILE_NAME, 0644), 0); return -1; }},
        {"a socket",
         [] {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", FOLDER_LOCK_FILE_NAME);
             EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             return fd;
         }},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(FOLDER_LOCK_FILE_NAME);
        const int holder = c.make_holder();
        EXPECT_FALSE(take_folder_lock());
        EXPECT_FALSE(holds_folder_lock());
        if (holder >= 0) {
            close(holder);
        }
    }

    fs::remove(FOLDER_LOCK_FILE_NAME);
    ASSERT_TRUE(take_folder_lock());
    EXPECT_FALSE(another_copy_could_take_the_lock());
    fs::rename(FOLDER_LOCK_FILE_NAME, "renamed.lock");
    EXPECT_FALSE(another_copy_could_take_the_lock()) << "lock file renamed";
    fs::remove("renamed.lock");
    EXPECT_FALSE(another_copy_could_take_the_lock()) << "lock file deleted";
    release_folder_lock();
    EXPECT_TRUE(another_copy_could_take_the_lock());

    // A lock file this user may not open, in a folder it may write in.
    fs::remove(FOLDER_LOCK_FILE_NAME);
    close(open(FOLDER_LOCK_FILE_NAME, O_RDWR | O_CREAT, 0600));
    ASSERT_EQ(chown(".", 65534, 65534), 0);
    EXPECT_EQ(as_unprivileged_user([] { return take_folder_lock() ? 1 : 0; }), 0);
}

// A save that was killed leaves its temporaries; the next start removes the
// old ones of the pool file's and the companion's patterns and nothing else,
// and makes the newest whole pool file the recovery file when there is none.
TEST_F(ControlTest, StartRemovesStaleTemporariesAndRecoversAWholeOne)
{
    start(false);
    ticks(12);
    ASSERT_TRUE(save_pond_to_file("whole.tdm"));
    stop();
    const auto age = [](const char* name, long seconds) {
        const time_t when = std::time(nullptr) - seconds;
        const utimbuf times = {when, when};
        ASSERT_EQ(utime(name, &times), 0) << name;
    };
    write_bytes(".tdm-aB3dE6", header_only_file(3));  // old and broken: removed
    age(".tdm-aB3dE6", 3600);
    fs::copy_file("whole.tdm", ".tdm-Zz9Yy8");          // old and whole: recovered
    age(".tdm-Zz9Yy8", 600);
    fs::copy_file("whole.tdm", ".tdm-OLDER1");          // older and whole: removed
    age(".tdm-OLDER1", 7200);
    write_bytes(".tdm-young1", header_only_file(3));  // may be a save that runs
    // A companion's temporaries and what SQLite left beside them: old ones go.
    const char* old_companion_parts[] = {".tdc-aB3dE6", ".tdc-aB3dE6-journal", ".tdc-Qw3rt9-wal", ".tdc-Qw3rt9-shm"};
    for (const char* name : old_companion_parts) {
        write_bytes(name, header_only_file(3));
        age(name, 3600);
    }
    write_bytes("whole.tdm.sqlite", header_only_file(3));  // a link's target stays
    const char* left_alone[] = {".tdm-abc",     "x.tdm-abcdef",        ".tdm-link01",  ".tdm-dir001",
                                ".tdm-young1",  ".tdc-young2",         ".tdc-link02",  ".tdc-dir002",
                                ".tdc-abcdef-x", "x.tdc-abcdef",       ".tdc-abc-wal", "whole.tdm.sqlite"};
    for (const char* name : {".tdm-abc", "x.tdm-abcdef", ".tdc-young2", ".tdc-abcdef-x", "x.tdc-abcdef", ".tdc-abc-wal"})
        write_bytes(name, header_only_file(3));
    fs::create_directory(".tdm-dir001");
    fs::create_directory(".tdc-dir002");
    fs::create_symlink("whole.tdm", ".tdm-link01");
    fs::create_symlink("whole.tdm.sqlite", ".tdc-link02");
    for (const char* name : {".tdm-abc", "x.tdm-abcdef", ".tdm-dir001", ".tdc-dir002", ".tdc-abcdef-x", "x.tdc-abcdef",
                             ".tdc-abc-wal"}) {
        age(name, 3600);
    }

    start(true);
    EXPECT_EQ(control_time(), 12u) << "the whole temporary became the pond";
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    EXPECT_FALSE(fs::exists(".tdm-aB3dE6"));
    EXPECT_FALSE(fs::exists(".tdm-Zz9Yy8"));
    EXPECT_FALSE(fs::exists(".tdm-OLDER1"));
    for (const char* name : old_companion_parts) {
        EXPECT_FALSE(fs::exists(name)) << name;
    }
    for (const char* name : left_alone) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
    }
    stop();

    // A guest touches nothing.
    for (const char* name : {".tdm-aB3dE6", ".tdc-aB3dE6"}) {
        write_bytes(name, header_only_file(3));
        age(name, 3600);
    }
    const int other = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    start(true);
    stop();
    close(other);
    EXPECT_TRUE(fs::exists(".tdm-aB3dE6"));
    EXPECT_TRUE(fs::exists(".tdc-aB3dE6"));
}

// A save while the pond runs (the host's every few minutes) draws nothing
// from its course: the pond goes on as one that was never saved. Each run
// is a child of the same moment, so they start alike.
TEST_F(ControlTest, SavingWhileRunningLeavesThePondsCourseAlone)
{
    for (int saving = 0; saving < 2; saving++) {
        const pid_t child = fork();
        if (child == 0) {
            fs::create_directory(std::to_string(saving));
            fs::current_path(std::to_string(saving));
            start(true);
            for (int i = 0; i < 4; i++) {
                ticks(25);
                if (saving == 1 && !save_recovery_pond()) {
                    _exit(1);
                }
            }
            _exit(save_pond_to_file("end.tdm") ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << saving;
    }
    EXPECT_TRUE(fs::exists("1/" + std::string(RECOVERY_POOL_FILE_NAME)));
    EXPECT_FALSE(fs::exists("0/" + std::string(RECOVERY_POOL_FILE_NAME)));
    EXPECT_EQ(file_bytes("0/end.tdm"), file_bytes("1/end.tdm"));
}

TEST_F(ControlTest, ToolOptionsLeaveTheRecoveryFileAlone)
{
    const std::vector<char> bytes = header_only_file(2);
    write_bytes(RECOVERY_POOL_FILE_NAME, bytes);
    start(false);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    ticks(3);
    stop();
    EXPECT_EQ(file_bytes(RECOVERY_POOL_FILE_NAME), bytes);
    EXPECT_FALSE(fs::exists(RECOVERY_FILE_SET_ASIDE_NAME));
}

// ---- The frame ----

TEST_F(ControlTest, FrameCirclesTheSelectedAndTheTrackedSwimbot)
{
    start();
    ticks(2);
    const vector_2D_type p = swimmer_record(0)->center_of_mass;
    hold_view_still(p, 300.0f);

    show_graphics(&window);
    const double before = annotation_coverage(p);

    // Select the swimbot under the cursor by picking it up and letting go.
    int x = 0;
    int y = 0;
    pond_to_pixel(p, &x, &y);
    press_mouse_button(0, x, y);
    release_mouse_button(0, x, y);
    int found = 0;
    const vector_2D_type selected = position_of_selected_swimmer(&found);
    ASSERT_TRUE(found);
    show_graphics(&window);
    EXPECT_GE(annotation_coverage(selected), 0.6);
    EXPECT_LT(before, 0.4);

    // With no selection, tracking the most loved circles that one instead.
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostLoved);
    const vector_2D_type loved = position_of_most_pursued();
    hold_view_still(loved, 300.0f);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostLoved);
    show_graphics(&window);
    EXPECT_GE(annotation_coverage(loved), 0.6);
}

// ---- Pond presses, drags and releases ----

// Each press tries a swimbot, then a food bit, then a wall end, and marks the
// water inward when it holds something; the drag moves what is held and the
// release lets go and marks the water outward.
TEST_F(ControlTest, PondPressGrabsInOrderAndDragMovesWhatIsHeld)
{
    enum target_type { SWIMBOT, FOOD_BIT, WALL_END, NOTHING };
    struct case_type {
        const char* what;
        target_type target;
    };
    const case_type cases[] = {
        {"swimbot", SWIMBOT}, {"food bit", FOOD_BIT}, {"wall end", WALL_END}, {"empty water", NOTHING}};
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        ticks(2);
        vector_2D_type p = {3000.0f, 3000.0f};
        if (c.target == SWIMBOT) {
            p = swimmer_record(0)->center_of_mass;
        } else if (c.target == FOOD_BIT) {
            // Move a food bit away from every swimbot.
            food_bit_type bit;
            get_food_data_for_saving_file(0, &bit);
            bit.position = {-3000.0f, 3000.0f};
            set_food_data(0, &bit);
            p = bit.position;
        } else if (c.target == WALL_END) {
            pond_obstacle_type wall;
            get_pond_obstacle(&wall);
            p = wall.end1;
        }
        hold_view_still(p, 400.0f);
        // A swimbot grab must leave these as they were.
        control_state::grabbing_food = true;
        control_state::grabbing_pond_obstacle = true;

        int x = 0;
        int y = 0;
        pond_to_pixel(p, &x, &y);
        ASSERT_EQ(compute_button_states(x, y, WEXO_MOUSE_UP), -1);
        press_mouse_button(0, x, y);
        const bool holds = c.target != NOTHING;
        EXPECT_EQ(cursor_dab().in != 0, holds);
        EXPECT_EQ(selected_swimmer_index() >= 0, c.target == SWIMBOT);
        EXPECT_EQ(control_state::grabbing_food, c.target == SWIMBOT || c.target == FOOD_BIT);
        // A food grab does not touch the wall flag either.
        EXPECT_EQ(control_state::grabbing_pond_obstacle, c.target != NOTHING);

        const int held_swimmer = selected_swimmer_index();
        const vector_2D_type centre_before = view().center;
        for (int i = 1; i <= 5; i++) {
            move_mouse(x + 8 * i, y);
            compute();
        }
        float wx = 0.0f;
        float wy = 0.0f;
        map_screen_coordinate_to_world_coordinate(x + 40, y, &wx, &wy);
        pond_obstacle_type wall;
        get_pond_obstacle(&wall);
        switch (c.target) {
        case SWIMBOT:
            EXPECT_NEAR(swimmer_record(held_swimmer)->center_of_mass.x, wx, 5.0f);
            break;
        case FOOD_BIT:
            EXPECT_NEAR(food_bit_position(0).x, wx, 2.0f);
            break;
        case WALL_END:
            EXPECT_NEAR(wall.end1.x, wx, 2.0f);
            break;
        case NOTHING:
            // Dragging empty water drags the view the other way.
            EXPECT_LT(view().center.x, centre_before.x);
            break;
        }
        release_mouse_button(0, x + 40, y);
        EXPECT_EQ(cursor_dab().in, 0);
        EXPECT_FALSE(release_grabbed_swimmer());
        EXPECT_FALSE(release_grabbed_food());
        EXPECT_FALSE(release_grabbed_pond_obstacle());
        stop();
    }
}

TEST_F(ControlTest, PressInsideAnOpenScreenGrabsNothing)
{
    start();
    open_file_screen();
    const file_screen_type& f = ui()->file_screen;
    // A pixel of the screen's panel that is on none of its buttons.
    int x = -1;
    int y = -1;
    for (int py = 0; py < HEIGHT && x < 0; py += 3) {
        for (int px = 0; px < WIDTH && x < 0; px += 3) {
            const float fx = static_cast<float>(px) / WIDTH;
            const float fy = static_cast<float>(HEIGHT - py) / HEIGHT;
            if (fx > f.left && fx < f.right && fy > f.bottom && fy < f.top &&
                compute_button_states(px, py, WEXO_MOUSE_UP) == -1 &&
                mouse_cursor_inside_of_interface_panel(px, py)) {
                x = px;
                y = py;
            }
        }
    }
    ASSERT_GE(x, 0);
    const cursor_dab_type dab = cursor_dab();
    const microscope_type m = view();
    press_mouse_button(0, x, y);
    for (int i = 1; i <= 3; i++) {
        move_mouse(x + i, y);
        compute();
    }
    EXPECT_EQ(selected_swimmer_index(), -1);
    EXPECT_EQ(cursor_dab().position.x, dab.position.x);
    EXPECT_EQ(cursor_dab().position.y, dab.position.y);
    // A drag of the view would have switched autotracking off.
    ASSERT_EQ(m.autotracking_style, MicroscopeAutotrackingStyleActivity);
    EXPECT_EQ(view().autotracking_style, m.autotracking_style);
    release_mouse_button(0, x + 3, y);
}

// ---- Buttons ----

TEST_F(ControlTest, ButtonActsOnReleaseWhereverThePressBegan)
{
    start();
    press_button(BUTTON_POOL);
    EXPECT_FALSE(ui()->showing_title);  // any press hides the title
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    release_on_button(BUTTON_POOL);
    EXPECT_TRUE(ui()->file_screen.on_off_switch);

    // Press on empty water, drag the view, let go over "Pool".
    press_key(KEY_ESCAPE);
    hold_view_still({3000.0f, 3000.0f}, 400.0f);
    const int x = WIDTH / 2;
    const int y = HEIGHT / 2;
    ASSERT_EQ(compute_button_states(x, y, WEXO_MOUSE_UP), -1);
    press_mouse_button(0, x, y);
    ASSERT_EQ(selected_swimmer_index(), -1);
    const float centre_x = view().center.x;
    for (int i = 1; i <= 4; i++) {
        move_mouse(x + 10 * i, y);
        compute();
    }
    EXPECT_NE(view().center.x, centre_x);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    release_on_button(BUTTON_POOL);
    EXPECT_TRUE(ui()->file_screen.on_off_switch);
}

TEST_F(ControlTest, CheckBoxesTickOnPress)
{
    start();
    open_file_screen();
    struct file_case_type {
        uint16_t button;
        FileAction action;
        int file_number;
    };
    const file_case_type file_cases[] = {
        {BUTTON_SAVE_FILE_1, FileActionSave, 1},
        {BUTTON_SAVE_FILE_1 + 3, FileActionSave, 4},
        {BUTTON_LOAD_FILE_1, FileActionLoad, 1},
        {BUTTON_LOAD_FILE_1 + 2, FileActionLoad, 3}};
    for (const file_case_type& c : file_cases) {
        SCOPED_TRACE(c.button);
        press_button(c.button);
        int number = 0;
        EXPECT_EQ(interface_file_IO_action(&number), c.action);
        EXPECT_EQ(number, c.file_number);
        release_on_button(c.button);
    }

    press_key(KEY_ESCAPE);
    click(BUTTON_LOVE);
    ticks(SETTLE_TICKS);
    struct mate_case_type {
        uint16_t button;
        Attraction_criterion criterion;
    };
    const mate_case_type mate_cases[] = {{BUTTON_SIMILAR_COLOR, SIMILAR_COLOR_ATTRACTION},
                                         {BUTTON_OPPOSITE_COLOR, OPPOSITE_COLOR_ATTRACTION},
                                         {BUTTON_BIG, BIG_ATTRACTION},
                                         {BUTTON_HYPER, HYPER_ATTRACTION},
                                         {BUTTON_LONG, LONG_ATTRACTION},
                                         {BUTTON_STRAIGHT, STRAIGHT_ATTRACTION},
                                         {BUTTON_SMALL, SMALL_ATTRACTION},
                                         {BUTTON_STILL, STILL_ATTRACTION},
                                         {BUTTON_SHORT, SHORT_ATTRACTION},
                                         {BUTTON_CROOKED, CROOKED_ATTRACTION}};
    const Attraction_criterion in_force = attraction_criterion();
    for (const mate_case_type& c : mate_cases) {
        SCOPED_TRACE(c.button);
        press_button(c.button);
        EXPECT_EQ(mate_attraction_setting_from_interface(), c.criterion);
        release_on_button(c.button);
    }
    // Ticking is only a choice: the swimbots' criterion changes with "OK".
    EXPECT_EQ(attraction_criterion(), in_force);
    click(BUTTON_MATE_OK);
    EXPECT_EQ(attraction_criterion(), CROOKED_ATTRACTION);
    EXPECT_FALSE(ui()->mate_screen.on_off_switch);
}

// The press itself does not move the view; every following tick with the
// button held does.
TEST_F(ControlTest, HeldViewButtonsRepeatEveryTick)
{
    struct case_type {
        uint16_t button;
        int dx;
        int dy;
        int dsize;
    };
    const case_type cases[] = {{BUTTON_MOVE_LEFT, -1, 0, 0}, {BUTTON_MOVE_RIGHT, 1, 0, 0},
                               {BUTTON_MOVE_DOWN, 0, -1, 0}, {BUTTON_MOVE_UP, 0, 1, 0},
                               {BUTTON_ZOOM_IN, 0, 0, -1},   {BUTTON_ZOOM_OUT, 0, 0, 1}};
    start();
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.button);
        hold_view_still({0.0f, 0.0f}, 2000.0f);
        press_button(c.button);
        EXPECT_EQ(view().velocity.x, 0.0f);
        EXPECT_EQ(view().velocity.y, 0.0f);
        EXPECT_EQ(view().zoom_velocity, 0.0f);
        compute();
        const microscope_type one = view();
        ticks(5);
        const microscope_type six = view();
        auto sign = [](float v) { return (v > 0.0f) - (v < 0.0f); };
        EXPECT_EQ(sign(one.center.x), c.dx);
        EXPECT_EQ(sign(one.center.y), c.dy);
        EXPECT_EQ(sign(one.size - 2000.0f), c.dsize);
        // Still held: further the same way.
        EXPECT_EQ(sign(six.center.x - one.center.x), c.dx);
        EXPECT_EQ(sign(six.center.y - one.center.y), c.dy);
        EXPECT_EQ(sign(six.size - one.size), c.dsize);
        release_on_button(c.button);
    }
}

// ---- Keys ----

TEST_F(ControlTest, KeysOpenScreens)
{
    struct case_type {
        uint16_t key;
        bool file, stats, help, title, microscope;
    };
    const case_type cases[] = {
        {KEY_P, true, false, false, true, false},
        {KEY_S, false, true, false, true, false},
        {KEY_F1, false, false, true, false, false},  // hides the title
        {KEY_I, false, false, true, true, false},   // leaves it
        {KEY_ESCAPE, false, false, false, true, false},
        {'A', false, false, false, true, true},  // not a command
    };
    start();
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.key);
        press_key(KEY_ESCAPE);
        switch_title(1);
        switch_microscope_screen(1);
        press_key(c.key);
        EXPECT_EQ(ui()->file_screen.on_off_switch != 0, c.file);
        EXPECT_EQ(ui()->stats_screen.on_off_switch != 0, c.stats);
        EXPECT_EQ(ui()->help_screen.on_off_switch != 0, c.help);
        EXPECT_EQ(ui()->showing_title != 0, c.title);
        EXPECT_EQ(ui()->microscope_screen.on_off_switch != 0, c.microscope);
        EXPECT_FALSE(ui()->mate_screen.on_off_switch);
        EXPECT_FALSE(ui()->view_screen.on_off_switch);
    }
}

TEST_F(ControlTest, KeysMoveAndZoomTheView)
{
    struct case_type {
        const char* what;
        void (*press)();
        int dx;
        int dy;
        int dzoom;
    };
    const case_type cases[] = {
        {"keypad +", [] { press_key(KEY_KEYPAD_PLUS); }, 0, 0, -1},
        {"= key", [] { press_key(KEY_PLUS_EQUALS); }, 0, 0, -1},
        {"keypad -", [] { press_key(KEY_KEYPAD_MINUS); }, 0, 0, 1},
        {"- key", [] { press_key(KEY_MINUS); }, 0, 0, 1},
        {"left", press_left_arrow_key, -1, 0, 0},
        {"right", press_right_arrow_key, 1, 0, 0},
        {"up", press_up_arrow_key, 0, 1, 0},
        {"down", press_down_arrow_key, 0, -1, 0},
        // The host calls the arrow's own entry point after press_key; the
        // code alone must not move the view a second time.
        {"left code alone", [] { press_key(KEY_LEFT); }, 0, 0, 0},
    };
    start();
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        hold_view_still({0.0f, 0.0f}, 2000.0f);
        c.press();
        auto sign = [](float v) { return (v > 0.0f) - (v < 0.0f); };
        EXPECT_EQ(sign(view().velocity.x), c.dx);
        EXPECT_EQ(sign(view().velocity.y), c.dy);
        EXPECT_EQ(sign(view().zoom_velocity), c.dzoom);
    }
}

TEST_F(ControlTest, PageKeysTurnHelpPagesOnlyWhileHelpIsOpen)
{
    start();
    press_key(KEY_PAGE_DOWN);
    EXPECT_EQ(ui()->help_screen.page, 1);
    press_key(KEY_I);
    press_key(KEY_PAGE_DOWN);
    press_key(KEY_PAGE_DOWN);
    EXPECT_EQ(ui()->help_screen.page, 3);
    press_key(KEY_PAGE_UP);
    EXPECT_EQ(ui()->help_screen.page, 2);
}

// ---- Starting fresh ----

TEST_F(ControlTest, StartingFreshMakesEachKindOfPond)
{
    struct case_type {
        uint16_t button;
        SwimmerInitialization kind;
    };
    const case_type cases[] = {{BUTTON_PRIMORDIAL_POOL, SWIMMER_INITIALIZATION_RANDOM},
                               {BUTTON_FRANKENSTEIN_ZOO, SWIMMER_INITIALIZATION_DESIGNER},
                               {BUTTON_HUMANOIDS, SWIMMER_INITIALIZATION_HUMANOID}};
    // The part-count genes the hand-made designs can have.
    std::set<int> designed_part_genes;
    for (int d = 0; d < NUM_DESIGNER_GENES; d++) {
        dna_type dna;
        create_designer_creature_genes(static_cast<DesignerGene>(d), &dna);
        designed_part_genes.insert(dna.gene[GeneNumParts]);
    }
    dna_type human;
    createHumanCreatureGenes(&human);

    start();
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.button);
        set_attraction_criterion(BIG_ATTRACTION);
        open_file_screen();
        ASSERT_GT(control_time(), 0u);
        click(c.button);
        EXPECT_EQ(control_time(), 0u);
        EXPECT_EQ(get_swimmer_count(), 200);
        EXPECT_EQ(number_of_food_bits(), 1200);
        // The new population courts by length; the mate screen still holds
        // the similar-colour setting.
        EXPECT_EQ(attraction_criterion(), LONG_ATTRACTION);
        EXPECT_EQ(mate_attraction_setting_from_interface(), SIMILAR_COLOR_ATTRACTION);
        EXPECT_FALSE(ui()->file_screen.on_off_switch);
        EXPECT_TRUE(ui()->microscope_screen.on_off_switch);
        EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);

        int designed = 0;
        int human_like = 0;
        for (int s = 0; s < 200; s++) {
            const uint8_t gene = swimmer_record(s)->dna.gene[GeneNumParts];
            designed += designed_part_genes.count(gene) ? 1 : 0;
            human_like += gene == human.gene[GeneNumParts] ? 1 : 0;
        }
        if (c.kind == SWIMMER_INITIALIZATION_RANDOM) {
            EXPECT_LT(designed, 200);
        } else if (c.kind == SWIMMER_INITIALIZATION_DESIGNER) {
            EXPECT_EQ(designed, 200);
        } else {
            EXPECT_EQ(human_like, 200);
        }
        ticks(3);
    }
}

std::string previous_pond(long n)
{
    char name[64];
    previous_pond_name(n, name, sizeof name);
    return name;
}

uint32_t time_in_file(const std::string& name)
{
    static pool_file_info_type info;
    EXPECT_TRUE(read_pool_file_info(name.c_str(), &info)) << name << ": " << info.reason;
    return info.time;
}

// A misclick on a fresh start loses nothing: the pond it replaces is kept,
// the newest few of them, and the newest can be brought back (which keeps
// the one it replaces in turn). A guest and the tool's starts write nothing.
TEST_F(ControlTest, StartingFreshKeepsThePondsItReplaces)
{
    start(true);
    std::vector<uint32_t> replaced;
    for (int i = 0; i < PREVIOUS_PONDS_KEPT + 2; i++) {
        ticks(3 + i);
        open_file_screen();
        replaced.push_back(control_time());
        click(i % 2 == 0 ? BUTTON_FRANKENSTEIN_ZOO : BUTTON_PRIMORDIAL_POOL);
        EXPECT_EQ(control_time(), 0u);
        EXPECT_FALSE(ui()->file_screen.on_off_switch);
    }
    const long newest = PREVIOUS_PONDS_KEPT + 2;
    for (long n = 1; n <= newest; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(fs::exists(previous_pond(n)), n > newest - PREVIOUS_PONDS_KEPT);
        if (fs::exists(previous_pond(n))) {
            EXPECT_EQ(time_in_file(previous_pond(n)), replaced[size_t(n - 1)]);
        }
    }
    char name[64];
    ASSERT_TRUE(newest_previous_pond_name(name, sizeof name));
    EXPECT_EQ(name, previous_pond(newest));

    // Bringing it back keeps the pond it replaces as the newest one instead.
    ticks(4);
    EXPECT_EQ(restore_newest_previous_pond(), FileLoadingStatusOK);
    EXPECT_EQ(control_time(), replaced.back());
    EXPECT_EQ(time_in_file(RECOVERY_POOL_FILE_NAME), replaced.back());
    EXPECT_FALSE(fs::exists(previous_pond(newest)));
    EXPECT_EQ(time_in_file(previous_pond(newest + 1)), 4u);
    EXPECT_EQ(restore_newest_previous_pond(), FileLoadingStatusOK);
    EXPECT_EQ(control_time(), 4u);
    EXPECT_EQ(time_in_file(previous_pond(newest + 2)), replaced.back());

    // A damaged newest one is refused and changes nothing.
    write_bytes(previous_pond(newest + 2).c_str(), header_only_file(3));
    EXPECT_EQ(restore_newest_previous_pond(), FileLoadingStatusDamaged);
    EXPECT_EQ(control_time(), 4u);
    EXPECT_FALSE(fs::exists(previous_pond(newest + 3)));

    // Where the old pond cannot be kept, the new one still starts, and the
    // file screen says that the save failed.
    fs::create_directory(previous_pond(newest + 3));
    open_file_screen();
    click(BUTTON_HUMANOIDS);
    EXPECT_EQ(control_time(), 0u);
    EXPECT_TRUE(ui()->file_screen.on_off_switch);
    EXPECT_EQ(ui()->file_screen.loading_status, FileLoadingStatusSaveFailed);
    stop();

    // A guest, told its pond is not kept, keeps no previous pond either.
    fs::remove_all(previous_pond(newest + 3));
    const std::set<fs::path> before(fs::directory_iterator("."), fs::directory_iterator());
    const int other = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    start(true);
    ticks(5);
    turn_off_all_interface_screens();
    open_file_screen();
    click(BUTTON_PRIMORDIAL_POOL);
    EXPECT_EQ(ui()->file_screen.loading_status, FileLoadingStatusFolderInUse);
    stop();
    close(other);

    start(false);
    ticks(5);
    open_file_screen();
    click(BUTTON_PRIMORDIAL_POOL);
    EXPECT_EQ(control_time(), 0u);
    stop();
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator("."), fs::directory_iterator()), before);
}

// L applies the mate screen's setting; after a fresh start that is still
// similar colour until the mate screen has been opened.
TEST_F(ControlTest, LKeyAppliesTheMateScreensSetting)
{
    start();
    start_fresh_pond(SWIMMER_INITIALIZATION_RANDOM);
    ASSERT_EQ(attraction_criterion(), LONG_ATTRACTION);
    press_key(KEY_L);
    EXPECT_EQ(attraction_criterion(), SIMILAR_COLOR_ATTRACTION);
    EXPECT_TRUE(ui()->microscope_screen.on_off_switch);

    start_fresh_pond(SWIMMER_INITIALIZATION_RANDOM);
    click(BUTTON_LOVE);
    ticks(SETTLE_TICKS);
    EXPECT_EQ(mate_attraction_setting_from_interface(), LONG_ATTRACTION);
    press_key(KEY_L);
    EXPECT_EQ(attraction_criterion(), LONG_ATTRACTION);
    EXPECT_FALSE(ui()->mate_screen.on_off_switch);
}

// ---- The file screen's OK ----

TEST_F(ControlTest, FileChoicesReportEachOutcome)
{
    struct case_type {
        const char* what;
        uint16_t check_box;         // 0: nothing ticked
        const char* prepare_file;   // made before the click
        std::vector<char> bytes;    // its content; empty: a directory in its place
        bool screen_stays_open;
        FileLoadingStatus status;   // FileLoadingStatusNull: not checked
        bool loads_saved_tick;
    };
    const case_type cases[] = {
        {"nothing ticked", 0, nullptr, {}, true, FileLoadingStatusNull, false},
        {"save 1", BUTTON_SAVE_FILE_1, nullptr, {}, false, FileLoadingStatusNull, false},
        {"load missing 2", BUTTON_LOAD_FILE_1 + 1, nullptr, {}, true, FileLoadingStatusCantFindFile, false},
        {"load version 2", BUTTON_LOAD_FILE_1 + 2, "pool_3.tdm", header_only_file(2), true, FileLoadingStatusWrongVersion, false},
        {"load damaged", BUTTON_LOAD_FILE_1 + 3, "pool_4.tdm", header_only_file(3), true, FileLoadingStatusDamaged, false},
        {"save blocked", BUTTON_SAVE_FILE_1 + 2, "pool_3.tdm", {}, true, FileLoadingStatusSaveFailed, false},
        // What blocked the save is there but is no file to read.
        {"load a directory 3", BUTTON_LOAD_FILE_1 + 2, nullptr, {}, true, FileLoadingStatusCantRead, false},
        {"load 1", BUTTON_LOAD_FILE_1, nullptr, {}, false, FileLoadingStatusNull, true},
    };
    start();
    uint32_t saved_tick = 0;
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare_file) {
            fs::remove_all(c.prepare_file);
            if (c.bytes.empty()) {
                fs::create_directory(c.prepare_file);
            } else {
                write_bytes(c.prepare_file, c.bytes);
            }
        }
        open_file_screen();
        if (c.check_box) {
            click(c.check_box);
        }
        const uint32_t tick = control_time();
        const int swimmers = get_swimmer_count();
        click(BUTTON_FILE_OK);
        EXPECT_EQ(ui()->file_screen.on_off_switch != 0, c.screen_stays_open);
        EXPECT_TRUE(ui()->microscope_screen.on_off_switch);
        if (c.status != FileLoadingStatusNull) {
            EXPECT_EQ(ui()->file_screen.loading_status, c.status);
        }
        if (c.loads_saved_tick) {
            EXPECT_EQ(control_time(), saved_tick);
            EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
        } else {
            EXPECT_EQ(control_time(), tick);
            EXPECT_EQ(get_swimmer_count(), swimmers);
        }
        if (std::strcmp(c.what, "save 1") == 0) {
            saved_tick = tick;
            static pool_file_info_type info;
            ASSERT_TRUE(read_pool_file_info("pool_1.tdm", &info));
            EXPECT_EQ(info.time, tick);
        }
        press_key(KEY_ESCAPE);
    }
    EXPECT_TRUE(fs::is_directory("pool_3.tdm"));
}

// ---- Control of time ----

// A turn of the host's idle loop, as the host runs it, without drawing.
uint32_t turns(int n)
{
    uint32_t last_wait = 0;
    for (int i = 0; i < n; i++) {
        last_wait = advance_pond();
    }
    return last_wait;
}

TEST_F(ControlTest, PausedPondStandsStillWhileScreensAndViewWork)
{
    start();
    ticks(5);
    save_pond_to_file("before.tdm");
    const cursor_dab_type dab_before = cursor_dab();
    const uint32_t tick = control_time();
    press_key(KEY_SPACE);
    ASSERT_TRUE(pond_paused());

    press_key(KEY_P);
    turns(SETTLE_TICKS);
    EXPECT_TRUE(ui()->file_screen.opening_animation_complete) << "screens open while paused";
    press_key(KEY_ESCAPE);
    hold_view_still({0.0f, 0.0f}, 2000.0f);
    press_key(KEY_PLUS_EQUALS);
    turns(3);
    EXPECT_LT(view().size, 2000.0f) << "the view zooms while paused";

    EXPECT_EQ(control_time(), tick);
    // Nothing of the pond moved on: its file is as before, apart from the view
    // and the touch ring, which go on as parts of the screen.
    hold_view_still({0.0f, 0.0f}, 2000.0f);
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    pond.cursor_dab = dab_before;
    set_pond_data(&pond);
    save_pond_to_file("paused.tdm");
    std::vector<char> before = file_bytes("before.tdm");
    std::vector<char> paused = file_bytes("paused.tdm");
    ASSERT_EQ(before.size(), paused.size());
    const size_t view_record = sizeof(microscope_type);
    before.resize(before.size() - view_record);
    paused.resize(paused.size() - view_record);
    EXPECT_TRUE(before == paused);

    press_key(KEY_SPACE);
    turns(4);
    EXPECT_EQ(control_time(), tick + 4);
}

TEST_F(ControlTest, PausedWindowWaitsForInputOnlyWhenNothingMoves)
{
    start();
    press_key(KEY_SPACE);
    hold_view_still({0.0f, 0.0f}, 2000.0f);
    EXPECT_EQ(turns(1), 0u) << "the time bar coming up";
    EXPECT_EQ(turns(8), PAUSED_IDLE_MILLISECONDS);
    press_key(KEY_S);
    EXPECT_EQ(turns(1), 0u) << "a screen opening";
    turns(SETTLE_TICKS);
    EXPECT_EQ(turns(1), PAUSED_IDLE_MILLISECONDS);
    press_key(KEY_ESCAPE);
    press_key(KEY_RIGHT);
    press_right_arrow_key();
    EXPECT_EQ(turns(1), 0u) << "the view gliding";
    press_key(KEY_SPACE);
    EXPECT_EQ(turns(1), 0u) << "a running pond never waits";
}

TEST_F(ControlTest, SpeedKeysStepThroughTicksPerFrame)
{
    struct case_type {
        uint16_t key;
        pond_speed_type speed;
        uint32_t ticks_in_four_turns;
        const char* label;
    };
    const case_type cases[] = {
        {KEY_PERIOD, POND_SPEED_2, 8, "x2"},     {KEY_PERIOD, POND_SPEED_4, 16, "x4"},
        {KEY_PERIOD, POND_SPEED_8, 32, "x8"},    {KEY_PERIOD, POND_SPEED_16, 64, "x16"},
        {KEY_PERIOD, POND_SPEED_32, 128, "x32"}, {KEY_COMMA, POND_SPEED_16, 64, "x16"},
        {KEY_COMMA, POND_SPEED_8, 32, "x8"},     {KEY_COMMA, POND_SPEED_4, 16, "x4"},
        {KEY_COMMA, POND_SPEED_2, 8, "x2"},      {KEY_COMMA, POND_SPEED_NORMAL, 4, ""},
        {KEY_COMMA, POND_SPEED_HALF, 2, "x1/2"}, {KEY_COMMA, POND_SPEED_HALF, 2, "x1/2"},
    };
    start();
    EXPECT_EQ(pond_speed(), POND_SPEED_NORMAL);
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.label);
        press_key(c.key);
        EXPECT_EQ(pond_speed(), c.speed);
        const uint32_t tick = control_time();
        turns(4);
        EXPECT_EQ(control_time() - tick, c.ticks_in_four_turns);
        char label[TIME_CONTROL_LABEL_SIZE];
        time_control_label(label, sizeof label);
        EXPECT_STREQ(label, c.label);
    }
    press_key(KEY_SPACE);
    char label[TIME_CONTROL_LABEL_SIZE];
    time_control_label(label, sizeof label);
    EXPECT_STREQ(label, "paused");
}

// A clock that moves on one millisecond at every reading stands in for ticks
// that each take a millisecond.
uint32_t fake_now = 0;
uint32_t read_fake_clock(void*) { return fake_now++; }
void fake_sleep(uint32_t milliseconds, void*) { fake_now += milliseconds; }

TEST_F(ControlTest, FastestSpeedFillsAFrameAndReportsItsRate)
{
    start();
    fake_now = 1000;
    const pacing_clock_type clock = {read_fake_clock, fake_sleep, nullptr};
    set_pacing_clock(&clock);
    press_key(KEY_PERIOD);
    for (int i = 0; i < 6; i++) press_key(KEY_PERIOD);
    ASSERT_EQ(pond_speed(), POND_SPEED_MAX);
    uint32_t tick = control_time();
    const uint32_t start_reading = fake_now;
    advance_pond();
    const uint32_t first_frame = control_time() - tick;
    EXPECT_GT(first_frame, 20u);
    EXPECT_LE(fake_now - start_reading, FASTEST_FRAME_MILLISECONDS);
    // The time the window took to draw since is taken off the next frame.
    fake_now += 20;
    tick = control_time();
    advance_pond();
    EXPECT_LT(control_time() - tick, first_frame);
    EXPECT_GT(control_time() - tick, 1u);
    tick = control_time();
    const uint32_t rate_start = fake_now;
    while (fake_now - rate_start < 2500) advance_pond();
    char label[TIME_CONTROL_LABEL_SIZE];
    time_control_label(label, sizeof label);
    const uint32_t rate = measured_ticks_per_second();
    EXPECT_GT(rate, 500u);
    EXPECT_LT(rate, 1100u);
    // The label's figure is the rate averaged over a few seconds, rounded.
    const uint32_t shown = shown_ticks_per_second();
    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(rate), rate * 0.1);
    EXPECT_EQ(std::string(label), "max, " + std::to_string(shown) + " ticks/s");
    set_pacing_clock(nullptr);
}

uint32_t read_frozen_clock(void*) { return 5000; }
void frozen_sleep(uint32_t, void*) {}

// While paused, a frame is drawn as long as the view glides (up and down
// too) or the touch ring spreads; a clock that stands still neither runs a
// paused pond nor holds the fastest speed in one frame for good.
TEST_F(ControlTest, PausedFramesLastWhileTheViewGlidesOrTheRingSpreads)
{
    start();
    press_key(KEY_SPACE);
    turns(8);  // the time bar comes up with the pause
    for (void (*press)() : {press_up_arrow_key, press_down_arrow_key}) {
        hold_view_still({0.0f, 0.0f}, 2000.0f);
        EXPECT_EQ(turns(1), PAUSED_IDLE_MILLISECONDS);
        press();
        EXPECT_EQ(turns(1), 0u) << "a vertical glide";
    }
    hold_view_still({0.0f, 0.0f}, 2000.0f);
    touch_pond_water(400, 300, false);
    for (int step = 1; step < CURSOR_DAB_STEPS; step++) EXPECT_EQ(turns(1), 0u) << "ring step " << step;
    EXPECT_EQ(turns(1), PAUSED_IDLE_MILLISECONDS) << "the ring has gone";

    const pacing_clock_type frozen = {read_frozen_clock, frozen_sleep, nullptr};
    set_pacing_clock(&frozen);
    const uint32_t tick = control_time();
    EXPECT_EQ(turns(3), PAUSED_IDLE_MILLISECONDS);
    EXPECT_EQ(control_time(), tick);
    press_key(KEY_SPACE);
    for (int i = 0; i < 7; i++) press_key(KEY_PERIOD);
    ASSERT_EQ(pond_speed(), POND_SPEED_MAX);
    EXPECT_EQ(turns(1), 0u);
    EXPECT_EQ(control_time() - tick, uint32_t(MAX_TICKS_PER_FRAME));
    set_pacing_clock(nullptr);
}

// A mini-drama that cannot be found now is named on the message screen.
TEST_F(ControlTest, TheMessageSaysWhatWasLookedFor)
{
    start();
    // Nobody left: no love triangle can be found.
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (swimmer_record(s)->alive) kill_swimmer(s);
    }
    click(BUTTON_VIEW);
    ticks(SETTLE_TICKS);
    click(BUTTON_LOVE_TRIANGLE);
    ASSERT_TRUE(ui()->message_screen.on_off_switch);
    EXPECT_STREQ(interface_message_subject(), "love triangle");
}

TEST_F(ControlTest, SecondEscapeBringsTheViewControlsBack)
{
    start();
    press_key(KEY_P);
    press_key(KEY_ESCAPE);
    EXPECT_FALSE(ui()->file_screen.on_off_switch);
    EXPECT_FALSE(ui()->microscope_screen.on_off_switch);
    press_key(KEY_ESCAPE);
    EXPECT_TRUE(ui()->microscope_screen.on_off_switch);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_VIEW));
    press_key(KEY_ESCAPE);
    EXPECT_FALSE(ui()->microscope_screen.on_off_switch);
}

}  // namespace
