/*
 * Builds one shell command that records the driver with the requested steps as arguments, then
 * dumps the recording to text and parses it. The driver's printed lines supply program names and
 * readbacks, while debug messages inside the trace mark where a step's calls begin and end. Both
 * sources must yield as many steps as were requested, or the run fails.
 */
#include "trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

static bool run(const std::string &command, std::string *output)
{
    FILE *p = popen(command.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    // A nonzero exit status makes this false, but text already appended to output stays there for
    // error messages.
    return pclose(p) == 0;
}

static std::string quote(const std::string &s)
{
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool runTraced(const std::vector<std::string> &steps, TraceRun *out, std::string *error)
{
    char dir[] = "/tmp/nimbora-scenes.XXXXXX";
    if (!mkdtemp(dir)) {
        *error = "cannot make a temporary directory";
        return false;
    }
    std::string trace = std::string(dir) + "/run.trace";
    std::string dump;
    std::string cmd = "cd " + quote(NIMBORA_DEMO_DIR) + " && " + quote(NIMBORA_APITRACE) +
                      " trace -o " + quote(trace) + " " + quote(NIMBORA_SCENE_DRIVER);
    for (const auto &s : steps) cmd += " " + quote(s);
    std::string ignored;
    bool ok = run(cmd + " 2>/dev/null", &out->output) && dump_trace(trace, "", &dump);
    if (!ok) {
        *error = "the traced driver failed: " + out->output;
        run("rm -rf " + quote(dir), &ignored);
        return false;
    }

    std::istringstream printed(out->output);
    for (std::string line; std::getline(printed, line);) {
        char name[64];
        unsigned id;
        // The width 63 leaves room in name for the terminating null.
        if (sscanf(line.c_str(), "program %63s %u", name, &id) == 2) out->programs[name] = id;
        if (line.rfind("step ", 0) == 0) out->readback.push_back(line);
    }

    // A step's calls run from the end of the report before it ("report 0"
    // closes the setup) to its own "step N" marker; the reports' calls are
    // nobody's.
    bool collecting = false;
    std::vector<TraceCall> current;
    for (const TraceCall &call : read_trace(dump)) {
        if (!call.closed) continue;
        if (call.name == "glDebugMessageInsert") {
            std::string text = call.arg("buf");
            // The dumped argument still carries its opening double quote, so the prefix includes
            // it.
            if (text.rfind("\"step ", 0) == 0) {
                out->steps.push_back(current);
                current.clear();
                collecting = false;
            } else if (text.rfind("\"report ", 0) == 0) {
                collecting = true;
            }
            continue;
        }
        if (collecting) current.push_back(call);
    }
    run("rm -rf " + quote(dir), &ignored);
    if (out->steps.size() != steps.size() || out->readback.size() != steps.size()) {
        *error = "expected " + std::to_string(steps.size()) + " steps, the trace has " +
                 std::to_string(out->steps.size()) + ": " + out->output;
        return false;
    }
    return true;
}

std::string readbackField(const std::string &line, const std::string &key)
{
    // The leading space stops "prg=" from matching inside "default_prg="; a key at the very start
    // of the line is not found.
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    // Skips the space and the equals sign too: for "program" at 6, the value starts at 6 + 7 + 2 =
    // 15.
    size_t start = at + key.size() + 2;
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
