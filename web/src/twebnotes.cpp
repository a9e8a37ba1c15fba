#include "twebnotes.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "calculaterequest.h"
#include "daisychart.h"
#include "strtonum.h"
#include "tgrdata.h"
#include "twebgrout.h"

namespace {

using Box = RequestInputs::Box;

// One reason a box was not read as typed, and what was read instead.
struct Reason {
    std::string why;
    std::string read;
};

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Why a text is no number, naming a decimal comma where a point would have
// made it one.
std::string NoNumber(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return "an empty box is not a number";
    std::string pointed = text;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    double value = 0;
    if (pointed != text && platform::Val(pointed, value) == 0)
        return Quoted(text) + " is not a number (a decimal comma: write " + pointed + ")";
    return Quoted(text) + " is not a number";
}

std::vector<Reason> SpeciesReasons(const std::string& typed, const std::string& corrected) {
    if (typed == corrected) return {};
    // The request writes 10 for too many species and 1 for fewer than none.
    if (corrected == "10") return {{"at most 10 species", corrected}};
    return {{Quoted(typed) + " is fewer than no species", corrected}};
}

// The albedo box's reasons, in the order the request met them.
std::vector<Reason> AlbedoReasons(Box box, const TextInputs::Texts& typed,
                                  const TextInputs::Texts& corrected) {
    std::vector<Reason> reasons;
    const std::string& text = typed[box];
    double value = 0;
    try {
        if (platform::Val(text, value) != 0) reasons.push_back({NoNumber(text), "0"});
    } catch (const std::exception&) {
        // Beyond a double's range: the request's message says so.
        return {};
    }
    std::string standing = text;
    if (value < 0) {
        standing = "0.0";
        reasons.push_back({Quoted(text) + " is below 0, the darkest an albedo can be", standing});
    } else if (value > 1) {
        standing = "1.0";
        reasons.push_back({Quoted(text) + " is above 1, the lightest an albedo can be", standing});
    }
    if (box == Box::Whitest && corrected[box] != standing)
        reasons.push_back(
            {"below the blackest albedo, which the whitest may not be", corrected[box]});
    return reasons;
}

std::vector<Reason> Reasons(Box box, const TextInputs::Texts& typed,
                            const TextInputs::Texts& corrected) {
    if (box == Box::Species) return SpeciesReasons(typed[box], corrected[box]);
    return AlbedoReasons(box, typed, corrected);
}

}  // namespace

BoxNotes CorrectionNotes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected) {
    BoxNotes notes;
    for (const Box box : {Box::Species, Box::Whitest, Box::Blackest})
        for (const Reason& reason : Reasons(box, typed, corrected)) {
            if (!notes[box].empty()) notes[box] += "; then ";
            notes[box] += reason.why + ": read as " + reason.read;
        }
    return notes;
}

BoxNotes RefusalNotes(const TextInputs::Texts& typed) {
    TextInputs inputs(typed[Box::Species], typed[Box::Whitest], typed[Box::Blackest]);
    TWebGrOut scratch(ChartWidth, ChartHeight);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    try {
        // Only the corrections: nothing runs.
        CalculateRequest(inputs, *sheet, [](std::int32_t, bool, double, double) {});
    } catch (const std::exception&) {
        return {};
    }
    BoxNotes notes;
    for (const Box box : {Box::Species, Box::Whitest, Box::Blackest}) {
        const std::vector<Reason> reasons = Reasons(box, typed, inputs.AllTexts());
        if (!reasons.empty()) notes[box] = reasons.front().why + ": nothing drawn";
    }
    return notes;
}
