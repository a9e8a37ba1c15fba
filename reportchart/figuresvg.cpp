/*
 * Writes a figure as SVG text. FigureSvg puts down the header and a background rectangle, then
 * visits the items in order, so later ones cover earlier ones. The Append overload for each item
 * type builds one element, with numbers, colours and text passing through the small helpers above
 * it.
 */
#include "figuresvg.h"

#include <charconv>
#include <cstdio>
#include <type_traits>

namespace {

// Two decimals are a hundredth of a pixel, finer than any renderer draws.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    // With two decimals printed, the zeros stop at the point at the latest: "100.00" becomes
    // "100." and then "100", while "12.50" becomes "12.5". Small negatives that round to "-0.00"
    // end as "-0", which is turned into "0".
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string Colour(FigureColour c) {
    char text[8];
    // The mask keeps the value to six digits, so with the # and the terminating null it fills the
    // eight characters exactly.
    std::snprintf(text, sizeof text, "#%06X", unsigned(c & 0xFFFFFF));
    return text;
}

// Curve names and titles go into the markup as they come, so the characters XML reserves are
// replaced; bytes of UTF-8 text pass through unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void Append(std::string& out, const FigurePath& path) {
    out += "<path d=\"";
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        out += i == 0 ? "M" : " L";
        out += Number(path.points[i].x) + " " + Number(path.points[i].y);
    }
    // A filled shape is closed with Z and has no outline, so its width and dash are ignored.
    if (path.filled) {
        out += " Z\" fill=\"" + Colour(path.colour) + "\" stroke=\"none\"/>\n";
        return;
    }
    out += "\" fill=\"none\" stroke=\"" + Colour(path.colour) + "\" stroke-width=\"" +
           Number(path.width) + "\"";
    const std::vector<double> pattern = DashPattern(path.dash);
    if (!pattern.empty()) {
        out += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (i > 0) out += ' ';
            out += Number(pattern[i] * path.width);
        }
        out += "\"";
    }
    out += " stroke-linejoin=\"round\"/>\n";
}

void Append(std::string& out, const FigureText& text) {
    // Indexed by the value of FigureAnchor, so the names must stay in the order of its
    // enumerators.
    static constexpr const char* Anchors[] = {"start", "middle", "end"};
    out += "<text x=\"" + Number(text.x) + "\" y=\"" + Number(text.y) + "\" font-size=\"" +
           Number(text.size) + "\" text-anchor=\"" + Anchors[int(text.anchor)] + "\" fill=\"" +
           Colour(text.colour) + "\"" + (text.bold ? " font-weight=\"bold\"" : "") + ">" +
           Escaped(text.text) + "</text>\n";
}

}  // namespace

std::vector<double> DashPattern(FigureDash dash) {
    switch (dash) {
        case FigureDash::Solid:
            break;
        case FigureDash::Dashed:
            return {4, 2.5};
        case FigureDash::Dotted:
            return {1, 2};
    }
    return {};
}

std::string FigureSvg(const Figure& figure) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Number(figure.width) + "\" height=\"" + Number(figure.height) + "\" viewBox=\"0 0 " +
        Number(figure.width) + " " + Number(figure.height) +
        "\" font-family=\"'DejaVu Sans', Verdana, sans-serif\">\n<rect width=\"100%\" "
        "height=\"100%\" fill=\"" +
        Colour(figure.background) + "\"/>\n";
    for (const FigureItem& item : figure.items)
        std::visit([&](const auto& drawn) { Append(out, drawn); }, item);
    out += "</svg>\n";
    return out;
}
