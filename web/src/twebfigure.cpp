#include "twebfigure.h"

#include <emscripten.h>

#include <string>
#include <variant>

#include "figuresvg.h"

// The page's script measures with a canvas in the report chart's font.
EM_JS(double, daisy_figure_text_width, (const char* text, int length, double size, int bold),
      { return Module.daisyFigureTextWidth(UTF8ToString(text, length), size, bold != 0); });

EM_JS(double, daisy_figure_ascent, (double size), { return Module.daisyFigureAscent(size); });

EM_JS(double, daisy_figure_descent, (double size), { return Module.daisyFigureDescent(size); });

double TWebMeasure::Width(std::string_view text, double size, bool bold) const {
    // UTF8ToString reads at most length bytes, and stops at a NUL within.
    const std::string copy(text);
    return daisy_figure_text_width(copy.c_str(), int(copy.size()), size, bold ? 1 : 0);
}

double TWebMeasure::Ascent(double size) const {
    return daisy_figure_ascent(size);
}

double TWebMeasure::Descent(double size) const {
    return daisy_figure_descent(size);
}

void TWebFigure::Record(const Figure& figure) {
    ops.assign({float(figure.width), float(figure.height), float(figure.background)});
    textBlock.clear();
    for (const FigureItem& item : figure.items) {
        if (const auto* path = std::get_if<FigurePath>(&item)) {
            const std::vector<double> dashes = DashPattern(path->dash);
            ops.insert(ops.end(), {float(PathOp), float(path->colour), float(path->width),
                                   path->filled ? 1.0f : 0.0f, float(dashes.size()),
                                   float(path->points.size())});
            for (const double dash : dashes) ops.push_back(float(dash * path->width));
            for (const FigurePoint& point : path->points)
                ops.insert(ops.end(), {float(point.x), float(point.y)});
            continue;
        }
        const auto& text = std::get<FigureText>(item);
        ops.insert(ops.end(), {float(TextOp), float(text.x), float(text.y), float(text.size),
                               float(text.anchor), float(text.colour), text.bold ? 1.0f : 0.0f});
        // As the C string the page reads: up to a NUL inside it, if any.
        textBlock.append(text.text.c_str());
        textBlock.push_back('\0');
    }
}
