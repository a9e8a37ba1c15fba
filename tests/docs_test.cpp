// The documentation as code the suite runs: README.md and every page of
// docs/. A command block a page marks as an example,
//
//     <!-- example -->
//     ```sh
//     build/tools/daisyworld-run --quiet --steps 3 --csv -
//     ```
//
// runs line by line from a scratch folder of the page's own (so an example
// may read what an earlier one on the page wrote), and every line must
// succeed; a block without a language right after it is what the block's
// commands print on standard output, to the byte. Commands name the tools as
// built, build/tools/NAME, as they run from the source root; the built
// tools are also on PATH. And every relative link of a page leads to a
// file that exists, and to a heading there when it names one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scratchfolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path Source = DAISY_SOURCE_DIR;

std::vector<std::string> Pages() {
    std::vector<std::string> pages{"README.md"};
    for (const auto& entry : fs::directory_iterator(Source / "docs"))
        if (entry.path().extension() == ".md")
            pages.push_back("docs/" + entry.path().filename().string());
    std::sort(pages.begin() + 1, pages.end());
    return pages;
}

std::vector<std::string> Lines(const std::string& page) {
    std::ifstream in(Source / page);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& line) {
    const std::size_t from = line.find_first_not_of(" \t");
    if (from == std::string::npos) return "";
    return line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
}

bool IsFence(const std::string& line) {
    return Trimmed(line).rfind("```", 0) == 0;
}

struct Example {
    std::size_t line;  // of the marker, counted from 1
    std::vector<std::string> commands;
    std::optional<std::string> output;
};

// The page's examples; a marker not followed by a command block is a fault
// of the page, reported with its line.
std::vector<Example> Examples(const std::string& page, std::vector<std::string>& faults) {
    const std::vector<std::string> lines = Lines(page);
    std::vector<Example> examples;
    const auto blankFrom = [&](std::size_t i) {
        while (i < lines.size() && Trimmed(lines[i]).empty()) ++i;
        return i;
    };
    // The lines of the block whose opening fence is at i; i ends on its closing fence.
    const auto block = [&](std::size_t& i) {
        const std::size_t indent = lines[i].find_first_not_of(' ');
        std::vector<std::string> body;
        for (++i; i < lines.size() && !IsFence(lines[i]); ++i) {
            const std::size_t lead = std::min(indent, lines[i].find_first_not_of(' '));
            body.push_back(lines[i].substr(std::min(lead, lines[i].size())));
        }
        return body;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i]) != "<!-- example -->") continue;
        Example example{i + 1, {}, std::nullopt};
        i = blankFrom(i + 1);
        if (i == lines.size() || Trimmed(lines[i]) != "```sh") {
            faults.push_back(page + ":" + std::to_string(example.line) +
                             ": an example marker not followed by a ```sh block");
            continue;
        }
        std::string command;
        for (const std::string& line : block(i)) {
            // A line ending in a backslash goes on on the next.
            if (!line.empty() && line.back() == '\\') {
                command += line.substr(0, line.size() - 1);
                continue;
            }
            command += line;
            if (!Trimmed(command).empty() && Trimmed(command)[0] != '#')
                example.commands.push_back(command);
            command.clear();
        }
        const std::size_t next = blankFrom(i + 1);
        if (next < lines.size() && Trimmed(lines[next]) == "```") {
            i = next;
            std::string output;
            for (const std::string& line : block(i)) output += line + '\n';
            example.output = output;
        }
        examples.push_back(example);
    }
    return examples;
}

struct Finished {
    int status;
    std::string out;
};

Finished RunFrom(const std::string& folder, std::string command) {
    const std::string as = "build/tools/", built = fs::path(DAISY_TOOLS).string() + '/';
    for (std::size_t at = 0; (at = command.find(as, at)) != std::string::npos; at += built.size())
        command.replace(at, as.size(), built);
    FILE* pipe =
        popen(("cd '" + folder + "' && PATH='" + built + "':\"$PATH\" && " + command).c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return {pclose(pipe), out};
}

class PageTest : public testing::TestWithParam<std::string> {};

TEST_P(PageTest, ExamplesRunAndPrintWhatThePageShows) {
    const std::string page = GetParam();
    std::vector<std::string> faults;
    const std::vector<Example> examples = Examples(page, faults);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    ScratchFolder folder;
    for (const Example& example : examples) {
        const std::string where = page + ":" + std::to_string(example.line);
        std::string out;
        for (const std::string& command : example.commands) {
            const Finished run = RunFrom(folder.Path(), command);
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                << where << ": '" << command << "' ended with status " << run.status;
            out += run.out;
        }
        if (example.output) {
            EXPECT_EQ(out, *example.output) << where << ": the output the page shows";
        }
    }
}

// GitHub's anchor for a heading: lower case, punctuation dropped but for
// hyphens and underscores, spaces made hyphens; letters beyond ASCII kept.
std::string Anchor(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || c == '-' || c == '_') {
            anchor += u < 0x80 ? char(std::tolower(u)) : c;
        } else if (c == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

std::set<std::string> Anchors(const std::string& page) {
    std::set<std::string> anchors;
    bool code = false;
    for (const std::string& line : Lines(page)) {
        if (IsFence(line)) code = !code;
        const std::size_t marks = line.find_first_not_of('#');
        if (!code && marks > 0 && marks != std::string::npos && line[marks] == ' ')
            anchors.insert(Anchor(Trimmed(line.substr(marks))));
    }
    return anchors;
}

TEST_P(PageTest, RelativeLinksLeadToFilesAndHeadings) {
    const std::string page = GetParam();
    const std::regex link(R"(\]\(([^)\s]+)\)|\bsrc="([^"]+)\")");
    const std::vector<std::string> lines = Lines(page);
    bool code = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsFence(lines[i])) code = !code;
        if (code) continue;
        for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0)
                continue;
            std::string where = page;
            where += ':';
            where += std::to_string(i + 1);
            where += ": ";
            where += target;
            const std::size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path to = file.empty()
                                    ? fs::path(page)
                                    : (fs::path(page).parent_path() / file).lexically_normal();
            if (!fs::exists(Source / to)) {
                ADD_FAILURE() << where << ": no such file";
                continue;
            }
            if (hash != std::string::npos && to.extension() == ".md") {
                EXPECT_TRUE(Anchors(to.string()).count(target.substr(hash + 1)))
                    << where << ": no such heading in " << to.string();
            }
        }
    }
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, PageTest, testing::ValuesIn(Pages()), TestName);

}  // namespace
