#include "trace.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string TraceCall::arg(const std::string &key) const
{
    for (const auto &a : args)
        if (a.first == key) return a.second;
    return "";
}

double TraceCall::num(const std::string &key) const
{
    std::string v = arg(key);
    char *end;
    double d = strtod(v.c_str(), &end);
    return (v.empty() || *end) ? NAN : d;
}

// "x = 7, y = 0, name = \"a, b\"" -> {x, 7}, {y, 0}, {name, "a, b"}; commas
// inside quotes, brackets and braces do not split.
static std::vector<std::pair<std::string, std::string>> split_args(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> out;
    int depth = 0;
    bool quoted = false;
    std::string piece;
    auto flush = [&]() {
        size_t eq = piece.find(" = ");
        if (eq != std::string::npos) out.push_back({piece.substr(0, eq), piece.substr(eq + 3)});
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
        if (!quoted && (c == '(' || c == '{' || c == '[')) depth++;
        if (!quoted && (c == ')' || c == '}' || c == ']')) depth--;
        if (!quoted && depth == 0 && c == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
            flush();
            i++;
            continue;
        }
        piece += c;
    }
    if (!piece.empty()) flush();
    return out;
}

// One dumped line: "123 glName(args) = result // fake".
static bool parse_line(const std::string &line, TraceCall *call)
{
    size_t sp = line.find(' ');
    if (sp == std::string::npos || sp == 0) return false;
    for (size_t i = 0; i < sp; i++)
        if (line[i] < '0' || line[i] > '9') return false;
    size_t open = line.find('(', sp);
    if (open == std::string::npos) return false;
    call->name = line.substr(sp + 1, open - sp - 1);
    // The argument list ends at the parenthesis that closes the first one.
    int depth = 0;
    bool quoted = false;
    size_t close = std::string::npos;
    for (size_t i = open; i < line.size(); i++) {
        char c = line[i];
        if (c == '"' && line[i - 1] != '\\') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') depth++;
        if (c == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) return false;
    call->args = split_args(line.substr(open + 1, close - open - 1));
    std::string rest = line.substr(close + 1);
    size_t comment = rest.find(" //");
    if (comment != std::string::npos) rest = rest.substr(0, comment);
    call->result = rest.rfind(" = ", 0) == 0 ? rest.substr(3) : "";
    return true;
}

static bool run(const std::string &command, std::string *output)
{
    FILE *p = popen(command.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    return pclose(p) == 0;
}

static std::string quote(const std::string &s)
{
    std::string q = "'";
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
    std::string dump = std::string(dir) + "/run.dump";
    std::string cmd = "cd " + quote(NIMBORA_DEMO_DIR) + " && " + quote(NIMBORA_APITRACE) +
                      " trace -o " + quote(trace) + " " + quote(NIMBORA_SCENE_DRIVER);
    for (const auto &s : steps) cmd += " " + quote(s);
    std::string ignored;
    bool ok = run(cmd + " 2>/dev/null", &out->output) &&
              run(quote(NIMBORA_APITRACE) + " dump --color=never " + quote(trace) + " > " +
                      quote(dump) + " 2>/dev/null",
                  &ignored);
    if (!ok) {
        *error = "the traced driver failed: " + out->output;
        run("rm -rf " + quote(dir), &ignored);
        return false;
    }

    std::istringstream printed(out->output);
    for (std::string line; std::getline(printed, line);) {
        char name[64];
        unsigned id;
        if (sscanf(line.c_str(), "program %63s %u", name, &id) == 2) out->programs[name] = id;
        if (line.rfind("step ", 0) == 0) out->readback.push_back(line);
    }

    // A step's calls run from the end of the report before it ("report 0"
    // closes the setup) to its own "step N" marker; the reports' calls are
    // nobody's.
    std::ifstream in(dump);
    unsigned program = 0;
    bool collecting = false;
    std::vector<TraceCall> current;
    for (std::string line; std::getline(in, line);) {
        TraceCall call;
        if (!parse_line(line, &call)) continue;
        call.program = program;
        if (call.name == "glUseProgram") program = (unsigned)call.num("program");
        if (call.name == "glDebugMessageInsert") {
            std::string text = call.arg("buf");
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
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    size_t start = at + key.size() + 2;
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
