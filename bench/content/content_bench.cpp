// Runs the whole content generator (meshes and pictures) into a fresh
// directory, pinned to two processors like the machine the demo is built on,
// and prints its wall-clock and processor time and the size of what it wrote.
//   content_bench [RUNS]
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Times the content generator as a separate process and weighs what it leaves behind. main makes a
// temporary directory and calls run_generator once per requested run; that forks, pins and
// executes the generator and hands back its times with the raw wait status. The first failed run
// ends the program before any figures are printed. After the last run main adds up the files by
// ending, deletes them, and prints wall times over all runs but processor time for the last one
// only.
struct Run {
    double wall, cpu;
    int status;
};

static double seconds(const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; }

static Run run_generator(const std::string &dir)
{
    timeval t0, t1;
    gettimeofday(&t0, nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Two processors: the first two this process may use.
        cpu_set_t mine, two;
        CPU_ZERO(&two);
        if (sched_getaffinity(0, sizeof mine, &mine) == 0)
            for (int c = 0, n = 0; c < CPU_SETSIZE && n < 2; c++)
                if (CPU_ISSET(c, &mine)) {
                    CPU_SET(c, &two);
                    n++;
                }
        // The affinity mask survives execl, so the generator and the threads it starts inherit it.
        sched_setaffinity(0, sizeof two, &two);
        execl(NIMBORA_CONTENT, NIMBORA_CONTENT, dir.c_str(), (char *)nullptr);
        // Reached only when execl fails; main then sees exit status 127 and reports a failed run.
        _exit(127);
    }
    // Stays -1 when fork fails, as there is no child to collect; WIFEXITED rejects that value, so
    // main reports a failure.
    int status = -1;
    rusage use{};
    wait4(pid, &status, 0, &use);
    gettimeofday(&t1, nullptr);
    return {seconds(t1) - seconds(t0), seconds(use.ru_utime) + seconds(use.ru_stime), status};
}

int main(int argc, char **argv)
{
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    char tmpl[] = "/tmp/nimbora-content-bench.XXXXXX";
    if (!mkdtemp(tmpl)) {
        printf("content_bench: cannot make a directory\n");
        return 1;
    }
    // Only the path is formed here. Every run gets the same one, so the sizes below describe the
    // directory as the last run left it.
    std::string dir = std::string(tmpl) + "/data";
    std::vector<double> walls;
    Run last{};
    for (int i = 0; i < runs; i++) {
        last = run_generator(dir);
        if (!WIFEXITED(last.status) || WEXITSTATUS(last.status) != 0) {
            printf("content_bench: the generator failed (status %d)\n", last.status);
            return 1;
        }
        walls.push_back(last.wall);
    }
    long long pictures = 0, meshes = 0, other = 0;
    int files = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string name = e->d_name, path = dir + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            files++;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png") pictures += st.st_size;
            else if (name.size() > 4 && name.substr(name.size() - 4) == ".obj") meshes += st.st_size;
            else other += st.st_size;
            // rmdir takes only empty directories, so each file goes once it has been counted.
            unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
    rmdir(tmpl);
    std::sort(walls.begin(), walls.end());
    printf("content generator on 2 processors, %d run%s\n", runs, runs > 1 ? "s" : "");
    // An even number of runs gives the upper middle: with 4 runs, index 2, the third fastest.
    printf("  wall time      %.2f s (best), %.2f s (median)\n", walls.front(), walls[walls.size() / 2]);
    printf("  processor time %.2f s (last run)\n", last.cpu);
    printf("  files          %d\n", files);
    printf("  output         %.2f MB: pictures %.2f MB, meshes %.2f MB, other %.2f MB\n",
           (pictures + meshes + other) / 1e6, pictures / 1e6, meshes / 1e6, other / 1e6);
    return 0;
}
