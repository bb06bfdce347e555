// The release archive as a viewer gets it: built once by tools/release for
// every case here, unpacked into a fresh folder, and the demo in it started
// from / on the bench, with nothing of the build tree around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_run.h"
#include "manifest.h"
#include "x_user.h"
#include "screenshot.h"
#include "xserver.h"

namespace {

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string shell_quoted(const std::string &s) { return "'" + s + "'"; }

// ---- the archive, built once ----

struct Release {
    std::string version, epoch;    // git describe; the commit's time
    std::string out;               // the folder tools/release ran in
    std::string log;               // what it printed
    std::string archive, debug;    // what it wrote there
    std::string folder;            // nimbora-VERSION/, unpacked in a fresh folder
    bool built = false;
};
Release release;

class BuiltRelease : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A space in the folder it runs in, as in its own tree's name.
        char tmpl[] = "/tmp/nimbora release.XXXXXX";
        release.out = mkdtemp(tmpl);
        // A reused tree holds a file that is no longer the demo's.
        run_command("mkdir -p " + shell_quoted(NIMBORA_RELEASE_BUILD "/demo/data") + " && echo old >" +
                    shell_quoted(NIMBORA_RELEASE_BUILD "/demo/data/retired_texture.png"));
        std::string git = "git -C " + shell_quoted(NIMBORA_TOP) + " ";
        release.version = trim(command_output(git + "describe --always --dirty"));
        release.epoch = trim(command_output(git + "log -1 --format=%ct"));
        std::string name = "nimbora-" + release.version;
        release.archive = release.out + "/" + name + "-linux-x86_64.tar.xz";
        release.debug = release.out + "/" + name + ".debug";
        std::string log = release.out + "/release.log";
        release.built = run_command("cd " + shell_quoted(release.out) +
                                    " && NIMBORA_RELEASE_BUILD=" + shell_quoted(NIMBORA_RELEASE_BUILD) +
                                    " " + shell_quoted(NIMBORA_TOP "/tools/release") + " >" + shell_quoted(log) +
                                    " 2>&1") == 0;
        release.log = read_file(log);
        std::string unpacked = release.out + "/unpacked";
        mkdir(unpacked.c_str(), 0755);
        release.folder = unpacked + "/" + name;
        release.built = release.built &&
                        run_command("tar -C " + shell_quoted(unpacked) + " -xf " + shell_quoted(release.archive)) == 0;
    }
    void TearDown() override
    {
        if (::testing::UnitTest::GetInstance()->failed_test_count() == 0)
            run_command("rm -rf " + shell_quoted(release.out));
        else
            printf("release: the archive and its unpacked folder stay in %s\n", release.out.c_str());
    }
};
::testing::Environment *const built_release = ::testing::AddGlobalTestEnvironment(new BuiltRelease);

#define ASSERT_BUILT() ASSERT_TRUE(release.built) << release.log

// ---- ELF files, through readelf ----

std::string readelf(const std::string &options, const std::string &file)
{
    return command_output("readelf --wide " + options + " " + shell_quoted(file) + " 2>/dev/null");
}

bool has_section(const std::string &file, const std::string &section)
{
    for (const std::string &line : lines_of(readelf("-S", file))) {
        size_t at = line.find("] ");
        if (at != std::string::npos && words_of(line.substr(at + 2)).front() == section)
            return true;
    }
    return false;
}

std::string build_id(const std::string &file)
{
    std::string notes = readelf("-n", file);
    size_t at = notes.find("Build ID: ");
    return at == std::string::npos ? "" : words_of(notes.substr(at + 10)).front();
}

// The values of one kind of entry of the dynamic section: NEEDED, SONAME.
std::vector<std::string> dynamic(const std::string &file, const std::string &tag)
{
    std::vector<std::string> values;
    for (const std::string &line : lines_of(readelf("-d", file))) {
        size_t open = line.find('['), close = line.rfind(']');
        if (line.find("(" + tag + ")") != std::string::npos && open != std::string::npos &&
            close > open)
            values.push_back(line.substr(open + 1, close - open - 1));
    }
    return values;
}

std::string interpreter(const std::string &file)
{
    std::string phdrs = readelf("-l", file);
    const std::string mark = "Requesting program interpreter: ";
    size_t at = phdrs.find(mark);
    return at == std::string::npos ? "" : phdrs.substr(at + mark.size(), phdrs.find(']', at) - at - mark.size());
}

// The CRC that a GNU debug link holds: zlib's CRC-32.
uint32_t crc32_of(const std::string &bytes)
{
    uint32_t crc = 0xffffffff;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The glibc versions a binary's symbols ask for, as readelf lists what it
// needs: "Name: GLIBC_2.34  Flags: none  Version: 5".
std::vector<std::string> glibc_versions(const std::string &file)
{
    std::vector<std::string> versions;
    for (const std::string &line : lines_of(readelf("-V", file))) {
        size_t at = line.find("Name: GLIBC_");
        if (at != std::string::npos)
            versions.push_back(words_of(line.substr(at + 6)).front());
    }
    return versions;
}

// Whether GLIBC_A.B[.C] is no newer than GLIBC_major.minor; GLIBC_PRIVATE
// and other names are newer than any number.
bool glibc_at_most(const std::string &version, int major, int minor)
{
    int a = 0, b = 0, consumed = 0;
    if (sscanf(version.c_str(), "GLIBC_%d.%d%n", &a, &b, &consumed) != 2)
        return false;
    const char *rest = version.c_str() + consumed;
    if (*rest != '\0' && *rest != '.')
        return false;
    return a < major || (a == major && b <= minor);
}

// ---- Debian packages ----

// The package that holds a file, as dpkg-query -S names it; a merged /usr
// gives each library two names, of which dpkg knows one.
std::string package_of(const std::string &path)
{
    char real[PATH_MAX];
    std::vector<std::string> names = {path};
    if (realpath(path.c_str(), real))
        names.push_back(real);
    for (size_t i = 0, n = names.size(); i < n; i++) {
        const std::string &p = names[i];
        names.push_back(p.rfind("/usr/", 0) == 0 ? p.substr(4) : "/usr" + p);
    }
    for (const std::string &name : names) {
        for (const std::string &line : lines_of(command_output("dpkg-query -S " + shell_quoted(name) + " 2>/dev/null"))) {
            if (line.rfind("diversion", 0) == 0)
                continue;
            std::string package = line.substr(0, line.find(": "));
            return package.substr(0, std::min(package.find(':'), package.find(',')));
        }
    }
    return "";
}

// ---- the running demo ----

std::vector<Window> client_windows()
{
    std::vector<Window> windows;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return windows;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        windows.assign((Window *)data, (Window *)data + count);
        XFree(data);
    }
    XCloseDisplay(d);
    return windows;
}

// The window the window manager took in after the ones it had.
Window new_window(const std::vector<Window> &before, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        for (Window w : client_windows())
            if (std::find(before.begin(), before.end(), w) == before.end())
                return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool under(const std::string &path, const std::string &folder)
{
    return path.rfind(folder + "/", 0) == 0;
}

// Every file the process has mapped, by path.
std::set<std::string> mapped_files(pid_t pid)
{
    std::set<std::string> files;
    for (const std::string &line : lines_of(read_file("/proc/" + std::to_string(pid) + "/maps"))) {
        size_t at = line.find(" /");
        if (at != std::string::npos)
            files.insert(line.substr(at + 1));
    }
    return files;
}

// The libraries the dynamic linker loaded for the binary: its interpreter and
// what it needs, and what they need, found among the process's mapped files.
std::set<std::string> linked_libraries(const std::string &binary, const std::set<std::string> &mapped)
{
    std::map<std::string, std::string> by_soname;
    for (const std::string &file : mapped)
        for (const std::string &soname : dynamic(file, "SONAME"))
            by_soname[soname] = file;
    std::set<std::string> found;
    std::string interp = interpreter(binary);
    char real[PATH_MAX];
    if (!interp.empty() && realpath(interp.c_str(), real))
        found.insert(mapped.count(real) ? real : interp);
    std::vector<std::string> todo = dynamic(binary, "NEEDED");
    while (!todo.empty()) {
        std::string soname = todo.back();
        todo.pop_back();
        auto it = by_soname.find(soname);
        if (it == by_soname.end()) {
            ADD_FAILURE() << soname << " is needed but not loaded";
            continue;
        }
        if (found.insert(it->second).second)
            for (const std::string &more : dynamic(it->second, "NEEDED"))
                todo.push_back(more);
    }
    return found;
}

bool pulse_plays_for(pid_t pid)
{
    std::string inputs = command_output("pactl list sink-inputs 2>/dev/null");
    return inputs.find("application.process.id = \"" + std::to_string(pid) + "\"") != std::string::npos;
}

}  // namespace

TEST(Release, PrintsTheArchiveAndItsSizeLast)
{
    ASSERT_BUILT();
    struct stat st;
    ASSERT_EQ(stat(release.archive.c_str(), &st), 0);
    ASSERT_EQ(stat(release.debug.c_str(), &st), 0) << "the debug file lies beside the archive";
    stat(release.archive.c_str(), &st);
    EXPECT_EQ(lines_of(release.log).back(),
              "release: " + release.archive + ", " + std::to_string(st.st_size) + " bytes");
}

// One folder holding the demo, its files and the README alone; every entry
// with the commit's time, root's numbers and a fixed mode, in sorted order.
TEST(Release, HoldsOneFolderOfTheDemoWithFixedTimesOwnersAndOrder)
{
    ASSERT_BUILT();
    time_t epoch = std::stoll(release.epoch);
    char when[32];
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", gmtime(&epoch));
    std::string top = "nimbora-" + release.version + "/";
    std::vector<std::vector<std::string>> order;
    std::set<std::string> names;
    for (const std::string &line :
         lines_of(command_output("TZ=UTC0 tar --numeric-owner --full-time -tvf " + shell_quoted(release.archive)))) {
        std::vector<std::string> w = words_of(line);  // mode owner size date time name
        ASSERT_EQ(w.size(), 6u) << line;
        std::string name = w[5];
        EXPECT_EQ(w[1], "0/0") << name;
        EXPECT_EQ(w[3] + " " + w[4], when) << name;
        bool dir = name.back() == '/';
        const char *mode = dir ? "drwxr-xr-x" : name == top + "nimbora" ? "-rwxr-xr-x" : "-rw-r--r--";
        EXPECT_EQ(w[0], mode) << name;
        ASSERT_EQ(name.rfind(top, 0), 0u) << "outside the one folder: " << name;
        names.insert(name.substr(top.size()));
        std::vector<std::string> parts;
        std::istringstream in(name);
        for (std::string part; std::getline(in, part, '/');)
            parts.push_back(part);
        if (!order.empty()) {
            EXPECT_LT(order.back(), parts) << name << " is out of order";
        }
        order.push_back(parts);
    }
    // Exactly the demo's own files: the asset manifest's data as this build
    // made it, the source's shaders.
    std::set<std::string> expected = {"", "nimbora", "README.txt", "data/", "shaders/"};
    std::vector<std::string> data = {NIMBORA_WEIGHTS_FILE, NIMBORA_SOUNDTRACK_FILE};
#define RELEASED_MESH(global, file, release) if (file) data.push_back(file);
#define RELEASED_FILE(global, file, recipe) data.push_back(file);
    NIMBORA_MESHES(RELEASED_MESH)
    NIMBORA_PICTURES(RELEASED_FILE)
    NIMBORA_SPRITES(RELEASED_FILE)
    for (const std::string &file : data) {
        expected.insert("data/" + file);
        EXPECT_EQ(read_file(release.folder + "/data/" + file) == read_file(NIMBORA_DEMO_DIR "/data/" + file), true)
            << "data/" << file << " differs from this build's";
    }
    for (const std::string &file : lines_of(command_output("cd " NIMBORA_TOP "/shaders && ls *.vs *.fs"))) {
        expected.insert("shaders/" + file);
        EXPECT_EQ(read_file(release.folder + "/shaders/" + file) == read_file(NIMBORA_TOP "/shaders/" + file), true)
            << "shaders/" << file;
    }
    EXPECT_EQ(names, expected);
}

// The binary carries no symbols; the debug file beside the archive does, with
// the same build id, and the binary's debug link names it with its CRC.
TEST(Release, BinaryIsStrippedAndLinksToItsSymbolsBesideTheArchive)
{
    ASSERT_BUILT();
    std::string binary = release.folder + "/nimbora";
    EXPECT_FALSE(has_section(binary, ".symtab"));
    EXPECT_FALSE(has_section(binary, ".debug_info"));
    EXPECT_TRUE(has_section(release.debug, ".symtab"));
    EXPECT_TRUE(has_section(release.debug, ".debug_info"));
    std::string id = build_id(binary);
    EXPECT_EQ(id.size(), 40u) << "a SHA-1 build id";
    EXPECT_EQ(build_id(release.debug), id);

    std::string link = release.out + "/debuglink";
    ASSERT_EQ(run_command("objcopy --dump-section .gnu_debuglink=" + shell_quoted(link) + " " +
                          shell_quoted(binary) + " " + shell_quoted(link + ".elf")), 0);
    std::string bytes = read_file(link);
    std::string name = bytes.c_str();
    EXPECT_EQ(name, "nimbora-" + release.version + ".debug");
    size_t at = (name.size() + 1 + 3) / 4 * 4;
    ASSERT_EQ(bytes.size(), at + 4);
    uint32_t crc;
    memcpy(&crc, bytes.data() + at, 4);
    EXPECT_EQ(crc, crc32_of(read_file(release.debug)));
}

// Ubuntu 22.04's glibc, the oldest on the machines the demo is shown on.
const int GLIBC_MAJOR = 2, GLIBC_MINOR = 35;

TEST(Release, GlibcVersionsCompareByNumber)
{
    struct Case {
        const char *version;
        bool at_most;
    } cases[] = {
        {"GLIBC_2.2.5", true}, {"GLIBC_2.34", true},  {"GLIBC_2.35", true},     {"GLIBC_2.36", false},
        {"GLIBC_2.38", false}, {"GLIBC_3.0", false},  {"GLIBC_2.3.4", true},    {"GLIBC_PRIVATE", false},
        {"GLIBC_2.35x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(glibc_at_most(c.version, GLIBC_MAJOR, GLIBC_MINOR), c.at_most) << c.version;
}

// The binary runs on the oldest glibc it is shown on: none of its symbols
// asks for a newer version.
TEST(Release, AsksForNoGlibcNewerThanTheOldestShownOn)
{
    ASSERT_BUILT();
    std::vector<std::string> versions = glibc_versions(release.folder + "/nimbora");
    ASSERT_FALSE(versions.empty()) << "readelf lists no glibc version the binary needs";
    for (const std::string &v : versions)
        EXPECT_TRUE(glibc_at_most(v, GLIBC_MAJOR, GLIBC_MINOR))
            << "the binary needs " << v << ", newer than glibc " << GLIBC_MAJOR << "." << GLIBC_MINOR;
}

// Nothing in the archive or the symbols names the folders it was built in, so
// another clone elsewhere builds the same bytes.
TEST(Release, NamesNoFolderOfTheBuild)
{
    ASSERT_BUILT();
    std::string plain = release.out + "/debug.plain";
    ASSERT_EQ(run_command("objcopy --decompress-debug-sections " + shell_quoted(release.debug) + " " + shell_quoted(plain)), 0);
    for (const std::string &file : {release.folder + "/nimbora", plain, release.folder + "/README.txt"})
        for (const char *folder : {NIMBORA_TOP, NIMBORA_RELEASE_BUILD}) {
            std::string bytes = read_file(file);
            EXPECT_EQ(bytes.find(folder), std::string::npos) << file << " names " << folder;
        }
}

// Started from / as a viewer would start it, with nothing preloaded: it finds
// its folder, plays with every file and its music, loads only libraries of
// Debian's runtime packages, whose packages, with the GL driver's and ALSA's
// plugin's, are the README's apt-get line, and
// Escape ends it with status 0, the screen left as found.
TEST(Release, PlaysFromRootWithEveryFileOnRuntimePackagesAndEscapeEndsIt)
{
    ASSERT_BUILT();
    std::string size_before = screen_size("");
    std::vector<Window> before = client_windows();
    DemoRun run;
    run.out = release.out + "/demo.out";
    DemoLaunch how;
    how.dir = "/";
    how.out = run.out;
    how.binary = release.folder + "/nimbora";
    how.env = {{"LD_PRELOAD", ""}, {"LD_LIBRARY_PATH", ""}};
    run.pid = launch_demo(how);
    Window window = new_window(before, 30);
    ASSERT_NE(window, 0u) << read_file(run.out);

    // It draws: the picture lights up.
    Rect lit;
    for (int i = 0; i < 100 && lit.w == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lit = lit_box(screenshot("", window, release.out));
    }
    EXPECT_GT(lit.w, 0) << "the demo's window stays black";
    for (int i = 0; i < 50 && !pulse_plays_for(run.pid); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(pulse_plays_for(run.pid)) << "the music plays";
    char cwd[PATH_MAX] = {};
    EXPECT_GT(readlink(("/proc/" + std::to_string(run.pid) + "/cwd").c_str(), cwd, sizeof cwd - 1), 0);
    EXPECT_EQ(std::string(cwd), release.folder) << "it moved to its own folder";

    std::set<std::string> mapped = mapped_files(run.pid);
    std::set<std::string> linked = linked_libraries(how.binary, mapped);
    std::set<std::string> linked_packages, loaded_packages;
    for (const std::string &file : mapped) {
        EXPECT_FALSE(under(file, NIMBORA_BUILD_DIR) || under(file, NIMBORA_TOP) ||
                     under(file, "/usr/local") || (under(file, release.folder) && file != how.binary))
            << file;
        if (file == how.binary || file.find(".so") == std::string::npos)
            continue;
        std::string package = package_of(file);
        EXPECT_NE(package, "") << file << " belongs to no package";
        EXPECT_FALSE(package.size() > 4 && package.compare(package.size() - 4, 4, "-dev") == 0)
            << file << " belongs to " << package;
        (linked.count(file) ? linked_packages : loaded_packages).insert(package);
    }
    std::string line;
    for (const std::string &l : lines_of(read_file(release.folder + "/README.txt")))
        if (l.find("apt-get install ") != std::string::npos)
            line = l.substr(l.find("apt-get install ") + 16);
    std::set<std::string> listed;
    for (const std::string &word : words_of(line))
        if (word[0] != '-')  // apt's options
            listed.insert(word);
    // The line also brings what the demo loads without linking it and an
    // install with no desktop lacks: the GL driver and ALSA's plugin.
    std::set<std::string> wanted = linked_packages;
    for (const std::string &file : mapped)
        if (file.find("/libGLX_mesa.so") != std::string::npos || file.find("/dri/") != std::string::npos ||
            file.find("/libgallium-") != std::string::npos || file.find("/alsa-lib/") != std::string::npos)
            wanted.insert(package_of(file));
    EXPECT_EQ(listed, wanted)
        << "the README's apt-get line: " << line;
    std::string names;
    for (const std::string &p : loaded_packages)
        names += (linked_packages.count(p) ? "" : " " + p);
    printf("release: the demo links %zu libraries of %zu packages; it also loaded, from packages of their own:%s\n",
           linked.size(), linked_packages.size(), names.c_str());
    fflush(stdout);

    EXPECT_EQ(escape_until_it_ends(run, window, 20), 0) << read_file(run.out);
    EXPECT_EQ(read_file(run.out), "") << "every file read, nothing missing";
    EXPECT_EQ(screen_size(""), size_before);
}

// The machine's Debian release, from os-release's VERSION_ID; 0 where it
// names none.
int debian_release()
{
    for (const std::string &line : lines_of(read_file("/etc/os-release")))
        if (line.rfind("VERSION_ID=", 0) == 0)
            return atoi(line.c_str() + 11 + (line[11] == '"'));
    return 0;
}

// Built on an older Debian, the archive plays on Debian 13 as a viewer with
// a minimal install has it: in a fresh root, after the README's apt-get line
// alone, with its music on PipeWire and every library it loads brought by
// that line (tests/release/plays-in-root says how).
TEST(Release, PlaysInAMinimalDebian13RootAfterItsReadmesLine)
{
    ASSERT_BUILT();
    int debian = debian_release();
    if (debian >= 13)
        GTEST_SKIP() << "this machine is Debian " << debian
                     << ": the archive built here is tried on this release by the other cases";
    if (getuid() != 0)
        GTEST_SKIP() << "a Debian root needs root (debootstrap, chroot, mounts)";
    std::string log = release.out + "/debian-13.log";
    int status = run_command("NIMBORA_BUILD=" NIMBORA_BUILD_DIR " " NIMBORA_TOP "/tools/try-debian 13 --release " +
                             shell_quoted(release.archive) + " >" + shell_quoted(log) + " 2>&1");
    std::string out = read_file(log);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("the demo played its music on PipeWire"), std::string::npos) << out;
    printf("%s", out.c_str());
    fflush(stdout);
}
