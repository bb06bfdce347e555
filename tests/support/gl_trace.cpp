/*
 * Turns a recorded GL trace into a list of calls that can be searched by argument name.
 * dump_trace() runs apitrace through the shell and collects its text; read_trace() then takes that
 * text line by line, parse_line() cuts a line into name, arguments and result, and split_args()
 * separates the arguments. While reading, the program last selected is carried along, so a dump
 * filtered to leave out glUseProgram gives program 0 throughout.
 */
#include "gl_trace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

std::string TraceCall::arg(const std::string &key) const
{
    for (const auto &a : args)
        if (a.first == key) return a.second;
    return "";
}

bool TraceCall::has(const std::string &key) const
{
    for (const auto &a : args)
        if (a.first == key) return true;
    return false;
}

// The whole value must parse: 0.5 gives 0.5, GL_TRIANGLES gives NaN. The empty case needs its own
// test because strtod leaves end at the terminator there too and would pass it as 0.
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
        // Cuts at the first " = ", so a value may contain another one; a piece without it is
        // dropped.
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
    // The last argument has no comma after it to trigger a flush.
    if (!piece.empty()) flush();
    return out;
}

// One dumped line: "123 glName(args) = result // fake". False when the line
// is not numbered (the rest of a multi-line string).
static bool parse_line(const std::string &line, TraceCall *call)
{
    size_t sp = line.find(' ');
    if (sp == std::string::npos || sp == 0) return false;
    for (size_t i = 0; i < sp; i++)
        if (line[i] < '0' || line[i] > '9') return false;
    call->text = line.substr(sp + 1);
    call->fake = line.find("// fake") != std::string::npos;
    size_t open = line.find('(', sp);
    if (open == std::string::npos) {
        call->name = call->text;
        return true;
    }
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
    // The call still counts, but closed stays false and there are no arguments or result, since
    // they run on into lines that are not numbered.
    if (close == std::string::npos) return true;
    call->closed = true;
    call->args = split_args(line.substr(open + 1, close - open - 1));
    std::string rest = line.substr(close + 1);
    size_t comment = rest.find(" //");
    if (comment != std::string::npos) rest = rest.substr(0, comment);
    // For "5 glGetError() = GL_NO_ERROR" the rest is " = GL_NO_ERROR", and the result is what
    // follows its first three characters.
    call->result = rest.rfind(" = ", 0) == 0 ? rest.substr(3) : "";
    return true;
}

std::vector<TraceCall> read_trace(const std::string &dump)
{
    std::vector<TraceCall> calls;
    std::istringstream in(dump);
    unsigned program = 0;
    for (std::string line; std::getline(in, line);) {
        TraceCall call;
        if (!parse_line(line, &call)) continue;
        // Set before the update below, so a glUseProgram entry carries the program it replaces,
        // not the one it selects.
        call.program = program;
        // An unclosed call has no arguments, so num() would give NaN, which has no defined
        // conversion to unsigned.
        if (call.name == "glUseProgram" && call.closed) program = (unsigned)call.num("program");
        calls.push_back(call);
    }
    return calls;
}

// Makes one shell word of s: it's becomes 'it'\''s'.
static std::string quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool dump_trace(const std::string &trace, const std::string &grep, std::string *dump)
{
    // Colour codes would hide the leading call number that parse_line() looks for.
    std::string cmd = quote(NIMBORA_APITRACE) + " dump --color=never ";
    if (!grep.empty()) cmd += quote("--grep=" + grep) + " ";
    FILE *p = popen((cmd + quote(trace) + " 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    dump->clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) dump->append(buf, n);
    // A command that cannot be found also ends here, as the shell's non-zero exit status. On
    // false, dump may hold partial output.
    return pclose(p) == 0;
}
