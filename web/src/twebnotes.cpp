#include "twebnotes.h"

#include "strtonum.h"

namespace {

using Box = RequestInputs::Box;

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Why a text is no number, naming a decimal comma where a point would have
// made it one.
std::string NoNumber(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return "an empty box is not a number";
    std::string pointed = text;
    for (char& c : pointed)
        if (c == ',') c = '.';
    double value = 0;
    if (pointed != text && platform::Val(pointed, value) == 0)
        return Quoted(text) + " is not a number (a decimal comma: write " + pointed + ")";
    return Quoted(text) + " is not a number";
}

// A box's note: each reason it was not read as typed, in the order the
// request met them, and what was read instead; or, refused, the first
// reason alone and that nothing was drawn.
class Note {
public:
    explicit Note(bool refused) : refused(refused) {}

    void Add(const std::string& why, const std::string& read) {
        if (refused) {
            if (text.empty()) text = why + ": nothing drawn";
            return;
        }
        if (!text.empty()) text += "; then ";
        text += why + ": read as " + read;
    }

    std::string text;

private:
    bool refused;
};

void SpeciesReasons(const std::string& typed, const std::string& corrected, Note& note) {
    if (typed == corrected) return;
    // The request writes 10 for too many species and 1 for fewer than none.
    if (corrected == "10")
        note.Add("at most 10 species", corrected);
    else
        note.Add(Quoted(typed) + " is fewer than no species", corrected);
}

void AlbedoReasons(Box box, const TextInputs::Texts& typed, const TextInputs::Texts& corrected,
                   Note& note) {
    const std::string& text = typed[box];
    double value = 0;
    if (platform::Val(text, value) != 0) note.Add(NoNumber(text), "0");
    std::string standing = text;
    if (value < 0) {
        standing = "0.0";
        note.Add(Quoted(text) + " is below 0, the darkest an albedo can be", standing);
    } else if (value > 1) {
        standing = "1.0";
        note.Add(Quoted(text) + " is above 1, the lightest an albedo can be", standing);
    }
    if (box == Box::Whitest && corrected[box] != standing)
        note.Add("below the blackest albedo, which the whitest may not be", corrected[box]);
}

BoxNotes Notes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected, bool refused) {
    BoxNotes notes;
    for (const Box box : {Box::Species, Box::Whitest, Box::Blackest}) {
        Note note(refused);
        if (box == Box::Species)
            SpeciesReasons(typed[box], corrected[box], note);
        else
            AlbedoReasons(box, typed, corrected, note);
        notes[box] = note.text;
    }
    return notes;
}

}  // namespace

BoxNotes CorrectionNotes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected) {
    return Notes(typed, corrected, false);
}

BoxNotes RefusalNotes(const TextInputs::Texts& typed, const TextInputs::Texts& corrected) {
    return Notes(typed, corrected, true);
}
