// The window as a page: the boxes, the switch and the buttons run the
// window's "Calculate" request in DaisyWorld's WebAssembly, and the chart
// it records is painted here on the canvas at the screen's device pixels.
// Three more views share the boxes: a planet run through time, stepped
// here frame by frame while the reader moves the star's luminosity, the
// same planet as a lattice of cells painted as it steps, and the
// hysteresis loop of a sweep with memory over a range of luminosities the
// reader chooses. Those views draw the report chart, which the module lays
// out for the canvas's CSS size with the text measured here, and which is
// painted here, antialiased, at the screen's device pixels.
// Where the window's chart does not fit across the screen, the chart is laid
// out afresh for the width there is, as the window lays it out on a screen
// of another scale, and painted pixel for pixel.
// Around the window the page teaches: a note beside each box a request read
// otherwise than typed, lessons whose steps set the controls, and the state
// in the address, so that a link opens on the same experiment.
'use strict';

(() => {
    const ChartWidth = 601;
    const ChartHeight = 305;
    const Font = '"DejaVu Sans", sans-serif';
    const FontPixels = 11;
    // The window's margin left and right of its chart, in CSS pixels.
    const ChartMargin = 8;
    // Narrower than the window, a report chart is as tall as it is wide: in
    // the window's proportions its two panels would be slivers.
    const NarrowFigureAspect = 1;
    const Background = 0xffffff;
    // The surface's command layout (TWebGrOut).
    const OpSize = 7;
    const ClearOp = 0;
    const LineOp = 1;
    const TextOp = 2;
    // The report chart's layout (TWebFigure), and its anchors as the
    // canvas's text alignments (FigureAnchor's order).
    const FigurePathOp = 0;
    const FigureTextOp = 1;
    const FigureAlign = ['left', 'center', 'right'];

    const canvas = document.getElementById('chart');
    const caption = document.getElementById('caption');
    const boxes = ['species', 'whitest', 'blackest'].map((id) => document.getElementById(id));
    const heat = document.getElementById('heat');
    const memory = document.getElementById('memory');
    const tabs = [...document.querySelectorAll('.views [role="tab"]')];
    const runPanel = document.getElementById('run-panel');
    const loopPanel = document.getElementById('loop-panel');
    const loopFrom = document.getElementById('loop-from');
    const loopTo = document.getElementById('loop-to');
    const slider = document.getElementById('luminosity');
    const sliderValue = document.getElementById('luminosity-value');
    const playButton = document.getElementById('play');
    const cullButton = document.getElementById('cull');
    const speed = document.getElementById('speed');
    const planetPanel = document.getElementById('planet-panel');
    const planetCanvas = document.getElementById('planet');
    const planetSlider = document.getElementById('planet-luminosity');
    const planetSliderValue = document.getElementById('planet-luminosity-value');
    const planetPlay = document.getElementById('planet-play');
    const planetLegend = document.getElementById('planet-legend');
    const planetDiffusion = document.getElementById('planet-diffusion');
    const planetDiffusionValue = document.getElementById('planet-diffusion-value');
    const planetMutation = document.getElementById('planet-mutation');
    const planetMutationValue = document.getElementById('planet-mutation-value');
    const planetField = document.getElementById('planet-field');
    const planetFieldFigure = document.getElementById('planet-field-figure');
    const startChoice = document.getElementById('start');
    const calculateButton = document.getElementById('calculate');
    const copyButton = document.getElementById('copy');
    const csvLink = document.getElementById('csv');
    const dialog = document.getElementById('error');
    const dialogText = document.getElementById('error-text');
    const windowArea = document.querySelector('.window');
    const viewPanel = document.getElementById('view-panel');
    const sweepHint = document.getElementById('sweep-panel');
    const notes = boxes.map((box) => document.getElementById(`${box.id}-note`));
    const showMeButtons = [...document.querySelectorAll('.show-me')];

    // How the chart is laid out and painted: the surface's size in the
    // chart's own pixels, its text's pixel size, the device pixels each of
    // the chart's pixels covers, and the device pixels per CSS pixel; and
    // the CSS pixels a report chart takes.
    let view = {
        width: ChartWidth, height: ChartHeight, fontPixels: FontPixels, scale: 1, ratio: 1,
        cssWidth: ChartWidth, cssHeight: ChartHeight,
    };

    let wasm = null;
    const decoder = new TextDecoder();
    // The chart as last drawn, kept to paint again when the pixel ratio
    // changes (browser zoom, another screen).
    let picture = null;
    let frame = null;  // its pixels, reused while the size stays
    let opsStore = new Int32Array(0);  // its commands, copied out of the WebAssembly
    // The last request's time in the WebAssembly and in painting, in ms.
    const times = { request: 0, paint: 0 };
    // The view on show, and the module's number for each (TWebPage::View).
    let shownView = 'sweep';
    const ViewNumbers = { sweep: 0, time: 1, loop: 2, planet: 3 };
    const CsvNames = {
        sweep: 'daisyworld.csv', time: 'daisyworld-run.csv', loop: 'daisyworld-loop.csv',
        planet: 'daisyworld-planet.csv',
    };
    // What the run has of a cull: half of every species' area.
    const CullFraction = 0.5;
    // Steps of the planet a frame: at 60 frames a second, 120 steps, so that
    // patches form within seconds and can still be watched forming.
    const PlanetStepsPerFrame = 2;
    // Where the window's layout fits, the planet's picture is as tall as the
    // screen, but at least the least and at most the most CSS pixels across,
    // and never wider than the page; narrower, it takes the page's width.
    const PlanetLeastCss = 512;
    const PlanetMostCss = 1024;
    // Between the cells and the field beside them, as the style sheet has it.
    const PicturesGap = 16;
    // Where barren ground's hatching must show, cells larger than this many
    // device pixels are painted smaller and scaled up by a whole number, so
    // that a frame's pixels stay few enough to paint at every frame. Without
    // barren ground a cell is painted at one pixel and scaled up: the same
    // picture, with a sixteenth of the pixels or fewer.
    const PlanetMostPaintedCell = 8;
    const PlanetLeastPaintedCell = 4;
    // The heat flow between cells (W m^-2 K^-1) on a log scale: the
    // slider's first step off, then a tenth of a decade a step from the
    // least, where each cell keeps nearly its own balance, to a thousand,
    // where the field is nearly the planet's.
    const DiffusionLeastPower = -1;
    const DiffusionStepsADecade = 10;
    const narrow = window.matchMedia('(max-width: 685px)');
    // Where the page flows rather than standing as the window: a narrow
    // screen, or a touch screen of any width, whose controls are a finger's
    // size.
    const flowing = window.matchMedia('(max-width: 685px), (any-pointer: coarse)');
    // On a wide screen laid out as the window, a report chart grows with
    // the page: across it, less the window's column of buttons, and down
    // the screen from where it stands, less the boxes' panel under it, at
    // most this wide and never flatter than the window's chart.
    const ButtonsColumn = 77;
    const BelowChart = 83;
    const WidestFigure = 1600;
    const WideFigureAspect = 0.6;

    // --- Text, measured and drawn by the browser --------------------------

    const measure = document.createElement('canvas').getContext('2d');
    let widths = new Map();
    let ascent = 0;
    let cellHeight = 0;
    // The measures of each text size met so far, for a screen turned back.
    const sizes = new Map();

    // Once the page's font has loaded.
    function measureFont(pixels) {
        let size = sizes.get(pixels);
        if (!size) {
            measure.font = `${pixels}px ${Font}`;
            const m = measure.measureText('Hg');
            size = {
                ascent: m.fontBoundingBoxAscent,
                cellHeight: Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent),
                widths: new Map(),
            };
            sizes.set(pixels, size);
        }
        measure.font = `${pixels}px ${Font}`;
        ({ ascent, cellHeight, widths } = size);
    }

    function textWidth(text) {
        let width = widths.get(text);
        if (width === undefined) {
            width = Math.round(measure.measureText(text).width);
            if (widths.size > 1024) widths.clear();
            widths.set(text, width);
        }
        return width;
    }

    // The coverage of a text's glyphs at one scale, kept like the desktop's
    // text runs: the chart writes the same few texts at every plot.
    const masks = new Map();

    function textMask(text, scale) {
        const key = `${view.fontPixels} ${scale} ${text}`;
        let mask = masks.get(key);
        if (mask) return mask;
        const margin = Math.ceil(cellHeight * scale);
        const width = Math.ceil(textWidth(text) * scale) + 2 * margin;
        const height = 3 * margin;
        const scratch = document.createElement('canvas');
        scratch.width = width;
        scratch.height = height;
        const c = scratch.getContext('2d', { willReadFrequently: true });
        c.font = `${view.fontPixels * scale}px ${Font}`;
        c.fillStyle = '#000';
        c.fillText(text, margin, margin + Math.round(ascent * scale));
        const rgba = c.getImageData(0, 0, width, height).data;
        // Only the pixels the glyphs touch, relative to the cell's corner.
        const xs = [];
        const ys = [];
        const alphas = [];
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const a = rgba[4 * (y * width + x) + 3];
                if (a === 0) continue;
                xs.push(x - margin);
                ys.push(y - margin);
                alphas.push(a);
            }
        }
        mask = { xs: Int32Array.from(xs), ys: Int32Array.from(ys), alphas: Uint8Array.from(alphas) };
        if (masks.size > 512) masks.clear();
        masks.set(key, mask);
        return mask;
    }

    // The report chart's text, measured in the face, size and weight it is
    // painted in, on a canvas of its own so that the window chart's font
    // stays set on the other.
    const figureMeasure = document.createElement('canvas').getContext('2d');
    const figureWidths = new Map();
    const figureHeights = new Map();

    function figureFont(size, bold) {
        return `${bold ? 'bold ' : ''}${size}px ${Font}`;
    }

    function figureTextWidth(text, size, bold) {
        const key = `${bold ? 1 : 0} ${size} ${text}`;
        let width = figureWidths.get(key);
        if (width === undefined) {
            figureMeasure.font = figureFont(size, bold);
            width = figureMeasure.measureText(text).width;
            if (figureWidths.size > 2048) figureWidths.clear();
            figureWidths.set(key, width);
        }
        return width;
    }

    function figureHeight(size) {
        let height = figureHeights.get(size);
        if (!height) {
            figureMeasure.font = figureFont(size, false);
            const m = figureMeasure.measureText('Hg');
            height = { ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent };
            figureHeights.set(size, height);
        }
        return height;
    }

    // --- Painting the recorded chart -------------------------------------

    // Pixels as the canvas stores them: 0xAABBGGRR, which puts the chart's
    // 0x00BBGGRR colours in place as they are.
    function opaque(colour) {
        return (0xff000000 | colour) >>> 0;
    }

    function fill(px, w, h, left, top, right, bottom, colour) {
        left = Math.max(left, 0);
        top = Math.max(top, 0);
        right = Math.min(right, w);
        bottom = Math.min(bottom, h);
        for (let y = top; y < bottom; ++y) px.fill(colour, y * w + left, y * w + right);
    }

    // The desktop canvas's rule at device pixels: pixel i of the n pixels
    // (end point left out) lies i steps along the longer axis and
    // round(i * minor / n) steps along the other, halves away from the start;
    // the running remainder gives that rounding without a division. A pen
    // `thick` pixels wide repeats the line across the longer axis, so a line
    // ends where its one-pixel form ends.
    function line(px, w, h, x0, y0, x1, y1, thick, colour) {
        const dx = x1 - x0;
        const dy = y1 - y0;
        const n = Math.max(Math.abs(dx), Math.abs(dy));
        if (n === 0) return;
        const minor = Math.min(Math.abs(dx), Math.abs(dy));
        const xMajor = Math.abs(dx) >= Math.abs(dy);
        const sx = dx < 0 ? -1 : 1;
        const sy = dy < 0 ? -1 : 1;
        const lo = -Math.trunc((thick - 1) / 2);
        let x = x0;
        let y = y0;
        let remainder = Math.floor(n / 2);
        // Most of a chart's lines are a pixel wide and inside it, as then is
        // every pixel between their ends: those go without the checks.
        if (thick === 1 && x0 >= 0 && x0 < w && x1 >= 0 && x1 < w && y0 >= 0 && y0 < h &&
            y1 >= 0 && y1 < h) {
            for (let i = 0; i < n; ++i) {
                px[y * w + x] = colour;
                remainder += minor;
                const across = remainder >= n;
                if (across) remainder -= n;
                if (xMajor) {
                    x += sx;
                    if (across) y += sy;
                } else {
                    y += sy;
                    if (across) x += sx;
                }
            }
            return;
        }
        for (let i = 0; i < n; ++i) {
            for (let o = lo; o < lo + thick; ++o) {
                const ox = xMajor ? x : x + o;
                const oy = xMajor ? y + o : y;
                if (ox >= 0 && ox < w && oy >= 0 && oy < h) px[oy * w + ox] = colour;
            }
            remainder += minor;
            const across = remainder >= n;
            if (across) remainder -= n;
            if (xMajor) {
                x += sx;
                if (across) y += sy;
            } else {
                y += sy;
                if (across) x += sx;
            }
        }
    }

    function text(px, w, h, x, y, colour, s, scale) {
        const left = Math.round(x * scale);
        const top = Math.round(y * scale);
        fill(px, w, h, left, top, Math.round((x + textWidth(s)) * scale),
            Math.round((y + cellHeight) * scale), opaque(Background));
        if (s.length === 0) return;
        const mask = textMask(s, scale);
        const { xs, ys, alphas } = mask;
        const ready = onBackground(mask, colour);
        const back = opaque(Background);
        for (let k = 0; k < alphas.length; ++k) {
            const x = left + xs[k];
            const y = top + ys[k];
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            const i = y * w + x;
            const d = px[i];
            px[i] = d === back ? ready[k] : blend(d, colour, alphas[k]);
        }
    }

    // The colour at coverage a over the pixel d; all of it at full coverage.
    function blend(d, colour, a) {
        const dr = d & 0xff;
        const dg = (d >> 8) & 0xff;
        const db = (d >> 16) & 0xff;
        return opaque((dr + Math.round((((colour & 0xff) - dr) * a) / 255)) |
            ((dg + Math.round(((((colour >> 8) & 0xff) - dg) * a) / 255)) << 8) |
            ((db + Math.round(((((colour >> 16) & 0xff) - db) * a) / 255)) << 16));
    }

    // A text's pixels over the background, by colour, worked out once: a
    // text lies on its cell's background, cleared just before, but for the
    // odd glyph that reaches past the cell.
    function onBackground(mask, colour) {
        mask.onBackground ??= new Map();
        let pixels = mask.onBackground.get(colour);
        if (!pixels) {
            const back = opaque(Background);
            pixels = Uint32Array.from(mask.alphas, (a) => blend(back, colour, a));
            mask.onBackground.set(colour, pixels);
        }
        return pixels;
    }

    function cssColour(colour) {
        return `#${(colour >>> 0).toString(16).padStart(6, '0')}`;
    }

    // The report chart: lines, shapes and texts as the canvas draws them,
    // antialiased, on a canvas of its device pixels shown at its CSS size.
    function paintFigure() {
        const { ops, texts } = picture;
        const w = ops[0];
        const h = ops[1];
        if (canvas.width !== w || canvas.height !== h) {
            canvas.width = w;
            canvas.height = h;
        }
        canvas.style.width = `${view.cssWidth}px`;
        canvas.style.height = `${view.cssHeight}px`;
        // The window's chart takes fresh pixels when it comes back.
        frame = null;
        const ctx = canvas.getContext('2d');
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.setLineDash([]);
        ctx.fillStyle = cssColour(ops[2]);
        ctx.fillRect(0, 0, w, h);
        ctx.lineCap = 'butt';
        ctx.lineJoin = 'round';
        ctx.textBaseline = 'alphabetic';
        let text = 0;
        for (let i = 3; i < ops.length;) {
            if (ops[i] === FigurePathOp) {
                const colour = cssColour(ops[i + 1]);
                const width = ops[i + 2];
                const filled = ops[i + 3] !== 0;
                const dashes = ops[i + 4];
                const points = ops[i + 5];
                i += 6;
                const pattern = Array.from(ops.subarray(i, i + dashes));
                i += dashes;
                if (points >= 2) {
                    ctx.beginPath();
                    ctx.moveTo(ops[i], ops[i + 1]);
                    for (let k = 1; k < points; ++k) ctx.lineTo(ops[i + 2 * k], ops[i + 2 * k + 1]);
                    if (filled) {
                        ctx.closePath();
                        ctx.fillStyle = colour;
                        ctx.fill();
                    } else {
                        ctx.setLineDash(pattern);
                        ctx.lineWidth = width;
                        ctx.strokeStyle = colour;
                        ctx.stroke();
                    }
                }
                i += 2 * points;
            } else if (ops[i] === FigureTextOp) {
                ctx.font = figureFont(ops[i + 3], ops[i + 6] !== 0);
                ctx.textAlign = FigureAlign[ops[i + 4]];
                ctx.fillStyle = cssColour(ops[i + 5]);
                ctx.fillText(texts[text++], ops[i + 1], ops[i + 2]);
                i += 7;
            } else {
                break;
            }
        }
    }

    function paint() {
        if (!picture) return;
        if (picture.figure) {
            paintFigure();
            return;
        }
        const { scale, ratio } = view;
        const w = Math.round(view.width * scale);
        const h = Math.round(view.height * scale);
        const ctx = canvas.getContext('2d');
        if (canvas.width !== w || canvas.height !== h || !frame) {
            canvas.width = w;
            canvas.height = h;
            // CSS pixels that hold exactly the device pixels, so that the
            // browser does not resample the picture.
            canvas.style.width = `${w / ratio}px`;
            canvas.style.height = `${h / ratio}px`;
            frame = ctx.createImageData(w, h);
        }
        const px = new Uint32Array(frame.data.buffer);
        const at = (v) => Math.round(v * scale);
        const { ops, texts } = picture;
        for (let i = 0; i < ops.length; i += OpSize) {
            switch (ops[i]) {
            case ClearOp:
                px.fill(opaque(Background));
                break;
            case LineOp:
                line(px, w, h, at(ops[i + 1]), at(ops[i + 2]), at(ops[i + 3]), at(ops[i + 4]),
                    Math.max(1, Math.round(ops[i + 6] * scale)), opaque(ops[i + 5]));
                break;
            case TextOp:
                text(px, w, h, ops[i + 1], ops[i + 2], ops[i + 3], texts[ops[i + 4]], scale);
                break;
            default:
                break;
            }
        }
        ctx.putImageData(frame, 0, 0);
    }

    // The CSS pixels across that the chart may take: the page's width less
    // the margins the window leaves beside its chart.
    function chartRoom() {
        return document.documentElement.clientWidth - 2 * ChartMargin;
    }

    // Where the window's chart fits, it is the window's, painted at the
    // screen's pixel ratio as today's page always painted it. Where it does
    // not, it is drawn as the window draws it on a screen scaled by the
    // width there is times the pixel ratio: its own pixels are device
    // pixels, its text as many pixels high as that scale makes of the
    // window's, its proportions kept.
    function chooseView() {
        const ratio = window.devicePixelRatio || 1;
        const room = chartRoom();
        if (room >= ChartWidth) {
            let cssWidth = ChartWidth;
            let cssHeight = ChartHeight;
            if (shownView !== 'sweep' && !flowing.matches) {
                cssWidth = Math.max(ChartWidth, Math.min(Math.floor(room - ButtonsColumn), WidestFigure));
                const top = windowArea.offsetTop + ChartMargin;
                cssHeight = Math.max(ChartHeight, Math.min(Math.floor(window.innerHeight - top - BelowChart),
                    Math.round(cssWidth * WideFigureAspect)));
            }
            return {
                width: ChartWidth, height: ChartHeight, fontPixels: FontPixels, scale: ratio, ratio,
                cssWidth, cssHeight,
            };
        }
        const scale = (Math.max(room, 1) / ChartWidth) * ratio;
        const cssWidth = Math.max(room, 1);
        return {
            width: Math.round(ChartWidth * scale),
            height: Math.round(ChartHeight * scale),
            fontPixels: Math.max(1, Math.round(FontPixels * scale)),
            scale: 1,
            ratio,
            cssWidth,
            cssHeight: Math.max(1, Math.round(cssWidth * NarrowFigureAspect)),
        };
    }

    // The chart on show laid out afresh for the view as it stands; false
    // while that chart has never been drawn.
    function redraw() {
        return wasm._daisy_redraw(view.width, view.height, view.cssWidth, view.cssHeight,
            view.ratio) === 0;
    }

    // Takes the picture the module last recorded.
    function takePicture() {
        if (wasm._daisy_shows_figure()) {
            const at = wasm._daisy_figure_ops() >>> 2;
            const ops = wasm.HEAPF32.slice(at, at + wasm._daisy_figure_ops_size());
            const block = wasm._daisy_figure_texts();
            const texts = decoder.decode(wasm.HEAPU8.subarray(block,
                block + wasm._daisy_figure_texts_size())).split('\0');
            picture = { figure: true, ops, texts };
            return;
        }
        const count = wasm._daisy_op_count();
        const first = wasm._daisy_ops() >>> 2;
        // Into one array kept from request to request: a fresh one for each
        // costs more than the copy itself.
        const size = count * OpSize;
        if (opsStore.length < size) opsStore = new Int32Array(2 * size);
        opsStore.set(wasm.HEAP32.subarray(first, first + size));
        const ops = opsStore.subarray(0, size);
        const block = wasm._daisy_op_texts();
        const texts = decoder.decode(wasm.HEAPU8.subarray(block, block + wasm._daisy_op_texts_size()))
            .split('\0');
        picture = { ops, texts };
    }

    // After a change of the page's width or of the pixel ratio (browser
    // zoom, another screen, a phone turned): a chart laid out anew is drawn
    // again from the curves it holds, nothing recalculated; one whose layout
    // stays is only painted again.
    // The window's buttons and panel beside and under a report chart grown
    // past the window's; where none is, the window's own places.
    function sizeWindow() {
        const grown = shownView !== 'sweep' && !flowing.matches &&
            (view.cssWidth !== ChartWidth || view.cssHeight !== ChartHeight);
        if (grown) {
            windowArea.style.setProperty('--chart-width', `${view.cssWidth}px`);
            windowArea.style.setProperty('--chart-height', `${view.cssHeight}px`);
        } else {
            windowArea.style.removeProperty('--chart-width');
            windowArea.style.removeProperty('--chart-height');
        }
    }

    function fitChart() {
        const next = chooseView();
        // A report chart is laid out at the device pixels too.
        const same = next.width === view.width && next.height === view.height &&
            next.fontPixels === view.fontPixels && !(picture?.figure &&
                (next.cssWidth !== view.cssWidth || next.cssHeight !== view.cssHeight ||
                    next.ratio !== view.ratio));
        view = next;
        sizeWindow();
        fitNotes();
        if (same) {
            paint();
            return;
        }
        measureFont(view.fontPixels);
        if (!redraw()) return;
        takePicture();
        paint();
    }

    function watchPixelRatio() {
        const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        query.addEventListener('change', () => {
            fitChart();
            fitPlanet();
            watchPixelRatio();
        }, { once: true });
    }

    function watchWidth() {
        let pending = false;
        window.addEventListener('resize', () => {
            if (pending) return;
            pending = true;
            requestAnimationFrame(() => {
                pending = false;
                fitChart();
                fitPlanet();
            });
        });
    }

    // --- The requests ----------------------------------------------------

    // Calls an entry point with the three texts and the values after them.
    function withTexts(name, ...rest) {
        return withGivenTexts(boxes.map((box) => box.value), name, ...rest);
    }

    function withGivenTexts(texts, name, ...rest) {
        const pointers = texts.map((t) => {
            const size = wasm.lengthBytesUTF8(t) + 1;
            const p = wasm._malloc(size);
            wasm.stringToUTF8(t, p, size);
            return p;
        });
        try {
            return wasm[name](...pointers, ...rest);
        } finally {
            pointers.forEach((p) => wasm._free(p));
        }
    }

    function showError(message) {
        dialogText.textContent = message;
        if (!dialog.open) dialog.showModal();
    }

    // The window's "Calculate": the boxes take their corrections, then the
    // chart and its caption are drawn, or the error is shown and the chart
    // stays as it was.
    function calculate() {
        if (!wasm) return false;
        const typed = boxes.map((box) => box.value);
        const start = performance.now();
        const failed = withTexts('_daisy_calculate', heat.checked ? 1 : 0, memory.checked ? 1 : 0) !== 0;
        times.request = performance.now() - start;
        const shown = drawn(failed);
        // A request that failed says why in its message.
        if (!failed && (typed.some((text, i) => text !== boxes[i].value) || !typed.slice(1).every(plainly))) {
            showNotes('_daisy_correction_notes', typed);
        } else if (notes.some((note) => note.textContent)) {
            clearNotes();
        }
        return shown;
    }

    // An albedo written as plainly as the module reads a number: a box the
    // request left as typed and that reads so has nothing to note, and the
    // module need not be asked (every request pays for asking).
    const PlainNumber = /^ *[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
    const plainly = (text) => PlainNumber.test(text);

    // --- Notes beside the boxes ------------------------------------------

    // The module's notes on the texts, beside their boxes; how many boxes
    // have one.
    function showNotes(entry, texts) {
        const count = withGivenTexts(texts, entry);
        notes.forEach((note, i) => {
            const text = count ? wasm.UTF8ToString(wasm._daisy_note(i)) : '';
            if (note.textContent !== text) note.textContent = text;
        });
        fitNotes();
        return count;
    }

    function clearNotes() {
        notes.forEach((note) => { note.textContent = ''; });
        fitNotes();
    }

    // Where the window stands, the notes hang under its panel: the window
    // grows by the tallest, so that they push the tabs down rather than
    // cover them.
    function fitNotes() {
        const tallest = Math.max(0, ...notes.map((note) => (note.textContent ? note.offsetHeight : 0)));
        if (tallest > 0 && !flowing.matches) windowArea.style.setProperty('--notes-height', `${tallest + 8}px`);
        else windowArea.style.removeProperty('--notes-height');
    }

    // The views other than the sweep draw nothing from boxes a request
    // would correct: they say why beside the boxes instead.
    function refused() {
        return showNotes('_daisy_refusal_notes', boxes.map((box) => box.value)) > 0;
    }

    // After a request: the boxes take their corrections, then the chart
    // recorded is painted (or the run started is drawn), or the error is
    // shown.
    function drawn(failed, show = showPicture) {
        takeCorrections();
        if (failed) {
            showError(wasm.UTF8ToString(wasm._daisy_error()));
            return false;
        }
        show();
        return true;
    }

    function takeCorrections() {
        boxes.forEach((box, i) => {
            const corrected = wasm.UTF8ToString(wasm._daisy_box(i));
            if (box.value !== corrected) box.value = corrected;
        });
    }

    function showPicture() {
        takePicture();
        const painting = performance.now();
        paint();
        times.paint = performance.now() - painting;
        const text = wasm.UTF8ToString(wasm._daisy_caption());
        if (caption.textContent !== text) caption.textContent = text;
    }

    // The loop of the sweep with memory, heating then cooling over the
    // range the reader chose.
    function calculateLoop() {
        if (!wasm || refused()) return false;
        return drawn(withTexts('_daisy_loop', Number(loopFrom.value), Number(loopTo.value)) !== 0);
    }

    // --- Runs played frame by frame ---------------------------------------

    // A run the page steps while it plays, a frame at a time, at the
    // luminosity its slider holds: the run through time and the planet.
    // `entry` names the module's step function; `draw` shows the run as it
    // stands.
    function player({ view: name, button, slider: range, readout, entry, stepsPerFrame, draw }) {
        const p = { playing: false, frame: 0 };

        p.factor = () => Number(range.value);
        p.showFactor = () => { readout.value = p.factor().toFixed(3); };

        // n steps at the slider's luminosity (none: the luminosity only taken).
        p.step = (n) => {
            if (wasm[entry](n, p.factor()) === 0) return true;
            p.pause();
            showError(wasm.UTF8ToString(wasm._daisy_error()));
            return false;
        };

        function onFrame() {
            p.frame = 0;
            // A frame asked for before the reader left the view.
            if (shownView !== name) return;
            if (p.playing) p.step(stepsPerFrame());
            draw();
            if (p.playing) p.frame = requestAnimationFrame(onFrame);
        }

        p.request = () => {
            if (!p.frame) p.frame = requestAnimationFrame(onFrame);
        };
        p.play = () => {
            p.playing = true;
            button.textContent = 'Pause';
            p.request();
        };
        p.pause = () => {
            p.playing = false;
            button.textContent = 'Play';
        };
        p.toggle = () => (p.playing ? p.pause() : p.play());

        // The slider's new luminosity takes effect at the next step; at the
        // run's start it starts the run again there.
        p.slide = () => {
            p.showFactor();
            if (!wasm || shownView !== name) return false;
            if (!p.playing) p.step(0);
            p.request();
            return true;
        };
        return p;
    }

    // --- The run through time --------------------------------------------

    const run = {
        // When the input not yet on screen came, and the times from input
        // to frame painted, in ms.
        inputAt: null,
        latencies: [],
    };
    const runPlayer = player({
        view: 'time', button: playButton, slider, readout: sliderValue, entry: '_daisy_run_step',
        stepsPerFrame: () => Number(speed.value), draw: drawRun,
    });

    // A run from the boxes as they stand, at the slider's luminosity.
    function startRun() {
        if (!wasm) return false;
        runPlayer.pause();
        if (refused()) return false;
        return drawn(withTexts('_daisy_run_start', startChoice.value === 'settled' ? 1 : 0,
            runPlayer.factor()) !== 0, drawRun);
    }

    function drawRun() {
        wasm._daisy_run_draw();
        showPicture();
        if (run.inputAt !== null) {
            run.latencies.push(performance.now() - run.inputAt);
            run.inputAt = null;
        }
    }

    function slide(event) {
        if (runPlayer.slide() && run.inputAt === null) run.inputAt = event.timeStamp;
    }

    function cull() {
        if (!wasm || shownView !== 'time') return;
        wasm._daisy_run_cull(CullFraction);
        runPlayer.request();
    }

    // The state now: step, luminosity, if no life, temperature, all daisy
    // and each species, as the run's CSV has them.
    function stateOf(entry, species) {
        const at = wasm[entry]() >>> 3;
        return Array.from(wasm.HEAPF64.subarray(at, at + 5 + wasm[species]()));
    }

    // --- The planet ------------------------------------------------------

    const planetPlayer = player({
        view: 'planet', button: planetPlay, slider: planetSlider, readout: planetSliderValue,
        entry: '_daisy_planet_step', stepsPerFrame: () => PlanetStepsPerFrame, draw: drawPlanet,
    });
    const planetContext = planetCanvas.getContext('2d');
    let cellImage = null;  // the cells' pixels, reused while the size stays
    // The lattice's cells across and down, whether any is barren, and the
    // device pixels a cell is painted at and shown at.
    const planetCells = {
        across: planetCanvas.width, down: planetCanvas.height, barren: false, painted: 1, shown: 1,
    };

    const diffusionText = new Intl.NumberFormat(undefined, { maximumSignificantDigits: 3 });

    function diffusion() {
        const at = Number(planetDiffusion.value);
        return at > 0 ? 10 ** (DiffusionLeastPower + (at - 1) / DiffusionStepsADecade) : 0;
    }

    // Albedos mutate only where each cell has its own temperature.
    function mutation() {
        return diffusion() > 0 ? Number(planetMutation.value) : 0;
    }

    function showPlanetSliders() {
        planetDiffusionValue.value = diffusion() > 0 ? diffusionText.format(diffusion()) : 'off';
        planetMutation.disabled = diffusion() === 0;
        planetMutationValue.value = mutation() > 0 ? mutation().toFixed(3) : 'off';
    }

    // A planet from the boxes as they stand, at the sliders' luminosity, heat
    // flow and mutation, its random numbers keyed by seed: a new planet each
    // time unless given.
    function startPlanet(seed = crypto.getRandomValues(new Uint32Array(1))[0]) {
        if (!wasm) return false;
        planetPlayer.pause();
        if (refused()) return false;
        const started = withTexts('_daisy_planet_start', seed, planetPlayer.factor(), diffusion(),
            mutation());
        return drawn(started !== 0, () => {
            makeLegend();
            drawPlanet();
        });
    }

    // The curves on the chart, the cells, and their covers in the legend.
    function drawPlanet() {
        wasm._daisy_planet_draw();
        showPicture();
        const across = wasm._daisy_planet_width();
        const down = wasm._daisy_planet_height();
        if (across !== planetCells.across || down !== planetCells.down) {
            Object.assign(planetCells, { across, down });
            fitPlanet();
        }
        paintCells();
        paintField();
        showCovers();
    }

    // With heat flow, the temperature field beside the cells, a pixel a cell
    // scaled up as they are.
    const fieldContext = planetField.getContext('2d');
    let fieldImage = null;

    function paintField() {
        const at = wasm._daisy_planet_field();
        if (planetFieldFigure.hidden !== (at === 0)) {
            planetFieldFigure.hidden = at === 0;
            fitPlanet();
        }
        if (at === 0) return;
        const w = planetCells.across;
        const h = planetCells.down;
        if (planetField.width !== w || planetField.height !== h || !fieldImage) {
            planetField.width = w;
            planetField.height = h;
            fieldImage = fieldContext.createImageData(w, h);
        }
        fieldImage.data.set(wasm.HEAPU8.subarray(at, at + 4 * w * h));
        fieldContext.putImageData(fieldImage, 0, 0);
    }

    // The cells, copied out of the WebAssembly's memory in one piece.
    function paintCells() {
        const w = planetCells.across * planetCells.painted;
        const h = planetCells.down * planetCells.painted;
        if (planetCanvas.width !== w || planetCanvas.height !== h || !cellImage) {
            planetCanvas.width = w;
            planetCanvas.height = h;
            cellImage = planetContext.createImageData(w, h);
        }
        const at = wasm._daisy_planet_pixels(planetCells.painted);
        cellImage.data.set(wasm.HEAPU8.subarray(at, at + 4 * w * h));
        planetContext.putImageData(cellImage, 0, 0);
    }

    // The cells at a whole number of device pixels each, as large as the
    // room for them allows, so that every cell is a square of the same size.
    // With barren ground a cell is painted at those pixels, or at the largest
    // size between the least and the most painted that loses the fewest of
    // them and scaled up.
    function fitPlanet() {
        if (planetPanel.hidden) return;
        const high = Math.min(Math.max(window.innerHeight - 2 * ChartMargin, PlanetLeastCss),
            PlanetMostCss);
        const wide = narrow.matches ? planetPanel.clientWidth : Math.min(planetPanel.clientWidth, high);
        // Beside the cells the field shares their room; under them, on a
        // narrow screen, it has the page's width as they do.
        const room = planetFieldFigure.hidden || narrow.matches ? wide : (wide - PicturesGap) / 2;
        const ratio = window.devicePixelRatio || 1;
        const across = Math.max(planetCells.across, planetCells.down);
        let shown = Math.max(1, Math.floor((room * ratio) / across));
        let painted = planetCells.barren ? shown : 1;
        if (painted > PlanetMostPaintedCell) {
            painted = PlanetMostPaintedCell;
            for (let size = PlanetMostPaintedCell; size >= PlanetLeastPaintedCell; --size) {
                if (size * Math.floor(shown / size) > painted * Math.floor(shown / painted)) painted = size;
            }
            shown = painted * Math.floor(shown / painted);
        }
        planetCanvas.style.width = `${(shown * planetCells.across) / ratio}px`;
        planetCanvas.style.height = `${(shown * planetCells.down) / ratio}px`;
        planetField.style.width = planetCanvas.style.width;
        planetField.style.height = planetCanvas.style.height;
        const repaint = painted !== planetCells.painted;
        Object.assign(planetCells, { painted, shown });
        if (repaint && wasm && wasm._daisy_planet_species() > 0) paintCells();
    }

    // The key to the colours: a row for each species, bare ground and barren
    // ground, with its colour, its albedo and its cover, which the rows
    // follow as the planet plays.
    const albedoText = new Intl.NumberFormat(undefined, { maximumFractionDigits: 3 });
    const coverText = new Intl.NumberFormat(undefined,
        { minimumFractionDigits: 1, maximumFractionDigits: 1 });
    let legendCovers = [];

    function legendEntries() {
        const count = wasm._daisy_planet_species() + 2;
        const at = wasm._daisy_planet_legend() >>> 3;
        const numbers = wasm.HEAPF64.subarray(at, at + 4 * count);
        return Array.from({ length: count }, (_, i) => ({
            colour: numbers[4 * i], lines: numbers[4 * i + 1], albedo: numbers[4 * i + 2],
            cover: numbers[4 * i + 3],
        }));
    }

    // The planet's colours are the model's, red in the lowest byte.
    const cellColour = (colour) => `rgb(${colour & 0xff}, ${(colour >> 8) & 0xff}, ${(colour >> 16) & 0xff})`;

    function makeLegend() {
        const entries = legendEntries();
        const species = entries.length - 2;
        const rows = entries.map((entry, i) => {
            const row = document.createElement('tr');
            const swatch = document.createElement('td');
            swatch.className = 'swatch';
            swatch.style.backgroundColor = cellColour(entry.colour);
            // Lines as the picture draws them, one every 4 pixels rising to
            // the right.
            if (entry.lines >= 0) {
                swatch.style.backgroundImage = 'repeating-linear-gradient(-45deg, ' +
                    `${cellColour(entry.lines)} 0 1px, transparent 1px ${4 / Math.SQRT2}px)`;
            }
            const name = document.createElement('th');
            name.scope = 'row';
            name.textContent = i < species ? `Daisy ${i + 1}` : i === species ? 'Bare ground' : 'Barren ground';
            const albedo = document.createElement('td');
            albedo.textContent = `albedo ${albedoText.format(entry.albedo)}`;
            const cover = document.createElement('td');
            cover.className = 'cover';
            row.append(swatch, name, albedo, cover);
            return row;
        });
        planetLegend.tBodies[0].replaceChildren(...rows);
        legendCovers = rows.map((row) => row.lastChild);
        // Barren cells stay barren for the planet's life.
        planetCells.barren = entries[species + 1].cover > 0;
        fitPlanet();
    }

    function showCovers() {
        legendEntries().forEach((entry, i) => {
            const text = `${coverText.format(entry.cover)} %`;
            if (legendCovers[i] && legendCovers[i].textContent !== text) legendCovers[i].textContent = text;
        });
    }

    // --- The views -------------------------------------------------------

    function showView(name) {
        if (!wasm || name === shownView) return;
        if (shownView === 'time') runPlayer.pause();
        if (shownView === 'planet') planetPlayer.pause();
        shownView = name;
        document.body.dataset.view = name;
        tabs.forEach((tab) => {
            const selected = tab.dataset.view === name;
            tab.setAttribute('aria-selected', String(selected));
            tab.tabIndex = selected ? 0 : -1;
        });
        viewPanel.setAttribute('aria-labelledby', `view-${name}`);
        sweepHint.hidden = name !== 'sweep';
        runPanel.hidden = name !== 'time';
        loopPanel.hidden = name !== 'loop';
        planetPanel.hidden = name !== 'planet';
        clearNotes();
        view = chooseView();
        measureFont(view.fontPixels);
        sizeWindow();
        fitPlanet();
        csvLink.download = CsvNames[name];
        // A view is drawn at its first showing; after that it shows what it
        // last drew, laid out for the page as it is now. Either way the
        // module takes the view's size first.
        const unseen = wasm._daisy_show(ViewNumbers[name]) !== 0;
        redraw();
        if (unseen) {
            // A view that refused its first request, or failed it, shows
            // nothing rather than the last view's chart under its own tab.
            if (request() === false && wasm._daisy_show(ViewNumbers[name]) !== 0) blankChart();
            return;
        }
        showPicture();
    }

    function blankChart() {
        picture = null;
        frame = null;
        const ctx = canvas.getContext('2d');
        ctx.fillStyle = cssColour(Background);
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        caption.textContent = '';
    }

    // "Calculate", and Enter in a box: the view's own request.
    function request() {
        if (shownView === 'time') return startRun();
        if (shownView === 'planet') return startPlanet();
        if (shownView === 'loop') return calculateLoop();
        return calculate();
    }

    // The tabs as a tab list: the arrow keys move along them, Home and End
    // to either end, and the tab reached is shown at once.
    function tabKey(event) {
        const at = tabs.indexOf(event.currentTarget);
        const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tabs.length - 1 }[event.key];
        if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return;
        event.preventDefault();
        const tab = tabs[(to + tabs.length) % tabs.length];
        tab.focus();
        showView(tab.dataset.view);
        remember();
    }

    // --- The page's state in its address -----------------------------------

    // What a link hands on: the view, the boxes, the switches, the range,
    // the sliders and the lesson step, after the address's "#", so that a
    // page opened from disk takes it too.
    const StateKeys = ['species', 'whitest', 'blackest'];
    let lessonStep = null;
    let restoring = false;

    function pageState() {
        const state = new URLSearchParams();
        state.set('view', shownView);
        boxes.forEach((box, i) => state.set(StateKeys[i], box.value));
        if (heat.checked) state.set('heat', '1');
        if (memory.checked) state.set('memory', '1');
        state.set('from', loopFrom.value);
        state.set('to', loopTo.value);
        state.set('luminosity', slider.value);
        state.set('planet-luminosity', planetSlider.value);
        state.set('planet-diffusion', planetDiffusion.value);
        state.set('planet-mutation', planetMutation.value);
        if (lessonStep) state.set('lesson', lessonStep);
        return `#${state}`;
    }

    // A new entry in the browser's history for each state the reader made,
    // so that Back and Forward step between them.
    function remember() {
        if (!wasm || restoring) return;
        const hash = pageState();
        if (window.location.hash !== hash) window.history.pushState(null, '', hash);
    }

    // The controls as the address gives them, and as the page opens where
    // it gives none; the view it names, or null for an address without a
    // state.
    function restore(hash) {
        const state = new URLSearchParams(hash.replace(/^#/, ''));
        boxes.forEach((box, i) => { box.value = state.get(StateKeys[i]) ?? box.defaultValue; });
        heat.checked = state.get('heat') === '1';
        memory.checked = state.get('memory') === '1';
        const number = (input, key) => {
            const text = state.get(key);
            input.value = text !== null && text !== '' && Number.isFinite(Number(text))
                ? text : input.defaultValue;
        };
        number(loopFrom, 'from');
        number(loopTo, 'to');
        number(slider, 'luminosity');
        number(planetSlider, 'planet-luminosity');
        number(planetDiffusion, 'planet-diffusion');
        number(planetMutation, 'planet-mutation');
        runPlayer.showFactor();
        planetPlayer.showFactor();
        showPlanetSliders();
        markStep(state.get('lesson'));
        if (!state.has('view')) return null;
        const name = state.get('view');
        return Object.hasOwn(ViewNumbers, name) ? name : 'sweep';
    }

    function goBackOrForward() {
        const name = restore(window.location.hash) ?? 'sweep';
        restoring = true;
        try {
            if (name !== shownView) showView(name);
            request();
        } finally {
            restoring = false;
        }
    }

    // --- Lessons -----------------------------------------------------------

    const LessonBoxes = ['2', '0.8', '0.2'];
    // Steps of the run before a lesson's cull: long enough to see the
    // covers stand before they fall.
    const StepsBeforeCull = 40;
    // What each step's "Show me" sets; `keep` goes on with the planet on
    // show rather than sowing a new one.
    const LessonSteps = {
        '1-1': { view: 'sweep', boxes: ['0', '0.8', '0.2'], heat: false, memory: false },
        '1-2': { view: 'sweep', boxes: LessonBoxes, heat: false, memory: false },
        '1-3': { view: 'time', boxes: LessonBoxes, luminosity: 1, start: 'seed', play: true },
        '2-1': { view: 'sweep', boxes: LessonBoxes, heat: true, memory: false },
        '2-2': { view: 'sweep', boxes: LessonBoxes, heat: true, memory: true },
        '2-3': { view: 'loop', boxes: LessonBoxes, from: 0.4, to: 2.4 },
        '3-1': { view: 'planet', boxes: LessonBoxes, planetLuminosity: 1, play: true },
        '3-2': { view: 'planet', planetLuminosity: 1.3, play: true, keep: true },
        '3-3': { view: 'time', boxes: LessonBoxes, luminosity: 1, start: 'settled', cull: true,
            play: true },
    };

    function markStep(id) {
        lessonStep = Object.hasOwn(LessonSteps, id ?? '') ? id : null;
        document.querySelectorAll('.lesson li').forEach((item) => {
            if (item.id === `step-${lessonStep}`) {
                item.setAttribute('aria-current', 'step');
                item.closest('details.lesson').open = true;
            } else {
                item.removeAttribute('aria-current');
            }
        });
    }

    function showStep(id) {
        const step = LessonSteps[id];
        if (!wasm || !step) return;
        markStep(id);
        if (step.boxes) boxes.forEach((box, i) => { box.value = step.boxes[i]; });
        if (step.heat !== undefined) heat.checked = step.heat;
        if (step.memory !== undefined) memory.checked = step.memory;
        if (step.from !== undefined) loopFrom.value = String(step.from);
        if (step.to !== undefined) loopTo.value = String(step.to);
        if (step.luminosity !== undefined) slider.value = String(step.luminosity);
        if (step.planetLuminosity !== undefined) planetSlider.value = String(step.planetLuminosity);
        // The lessons' planet is the one of the papers they follow: each
        // cell its own temperature, its species' albedos fixed.
        if (step.view === 'planet' && !step.keep) {
            planetDiffusion.value = '0';
            planetMutation.value = '0';
        }
        showPlanetSliders();
        if (step.start) startChoice.value = step.start;
        runPlayer.showFactor();
        planetPlayer.showFactor();
        const started = shownView !== step.view && wasm._daisy_show(ViewNumbers[step.view]) !== 0;
        showView(step.view);
        const player = step.view === 'time' ? runPlayer : planetPlayer;
        let drawnNow = true;
        if (step.keep && wasm._daisy_planet_species() > 0) player.slide();
        else if (!started) drawnNow = request();
        if (drawnNow !== false && step.cull) {
            runPlayer.step(StepsBeforeCull);
            cull();
            drawRun();
        }
        if (drawnNow !== false && step.play) player.play();
        remember();
    }

    function downloadCsv(event) {
        if (!wasm) {
            event.preventDefault();
            return;
        }
        const failed = shownView === 'time' ? wasm._daisy_run_csv() !== 0
            : shownView === 'planet' ? wasm._daisy_planet_csv() !== 0
            : shownView === 'loop'
                ? withTexts('_daisy_loop_csv', Number(loopFrom.value), Number(loopTo.value)) !== 0
                : withTexts('_daisy_csv', heat.checked ? 1 : 0, memory.checked ? 1 : 0) !== 0;
        if (failed) {
            event.preventDefault();
            showError(wasm.UTF8ToString(wasm._daisy_error()));
            return;
        }
        const csv = wasm.UTF8ToString(wasm._daisy_csv_text());
        if (csvLink.href.startsWith('blob:')) URL.revokeObjectURL(csvLink.href);
        csvLink.href = URL.createObjectURL(new Blob([csv], { type: 'text/csv' }));
    }

    function copyChart() {
        const png = new Promise((resolve, reject) => {
            canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))),
                'image/png');
        });
        // The window's message for a clipboard it cannot use, with its full stop.
        const refused = () => showError('Cannot open clipboard.');
        try {
            navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]).catch(refused);
        } catch {
            refused();
        }
    }

    // --- Start-up --------------------------------------------------------

    // The smallest module that returns a 128-bit vector: a browser that
    // accepts it runs the build whose sweep works on pairs of lanes.
    const VectorProbe = new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // header
        0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
        0x03, 0x02, 0x01, 0x00, // one function of that type
        0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, // its body: v128.const
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);

    function loadModule() {
        if (typeof WebAssembly !== 'object') {
            return Promise.reject(new Error('this browser does not run WebAssembly.'));
        }
        const file = WebAssembly.validate(VectorProbe) ? 'daisyworld-simd.js' : 'daisyworld.js';
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = file;
            // A file that loads but does not run leaves no module behind.
            script.onload = () => (typeof DaisyWorldModule === 'function'
                ? resolve() : reject(new Error(`${file} did not run.`)));
            script.onerror = () => reject(new Error(`${file} did not load.`));
            document.head.append(script);
        });
    }

    // What went wrong, in the message dialog; the controls that would act
    // through the module are disabled, so that none looks as though it works.
    function showStartFailure(error) {
        const reason = error instanceof Error ? error.message : String(error);
        [heat, memory, calculateButton, copyButton, ...tabs, slider, playButton, cullButton, speed,
            startChoice, planetSlider, planetDiffusion, planetMutation, planetPlay, loopFrom, loopTo, ...showMeButtons].forEach((control) => { control.disabled = true; });
        csvLink.removeAttribute('href');
        csvLink.setAttribute('aria-disabled', 'true');
        showError(`The page could not start: ${reason}`);
    }

    async function start() {
        // The module's file loads while the font does.
        const module = loadModule();
        // A file that fails before the font is here is reported below, once
        // the font is; till then its rejection is not an unhandled one.
        module.catch(() => {});
        await document.fonts.load(`${FontPixels}px ${Font}`);
        view = chooseView();
        measureFont(view.fontPixels);
        await module;
        wasm = await DaisyWorldModule({
            daisyTextWidth: textWidth,
            daisyTextHeight: () => cellHeight,
            daisyFigureTextWidth: figureTextWidth,
            daisyFigureAscent: (size) => figureHeight(size).ascent,
            daisyFigureDescent: (size) => figureHeight(size).descent,
        });
        // The axis labels' decimal separator follows the reader's locale,
        // as the window's follows the desktop's.
        const point = new Intl.NumberFormat().formatToParts(1.5)
            .find((part) => part.type === 'decimal');
        const separator = point && point.value.length === 1 && point.value.charCodeAt(0) < 0x80
            ? point.value.charCodeAt(0) : 46;
        wasm._daisy_start(separator);
        redraw();

        [...boxes, loopFrom, loopTo].forEach((box) => box.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter' || event.isComposing) return;
            // An Enter in a box does nothing else; let it not go on to press
            // the OK of the message this request may show.
            event.preventDefault();
            request();
            remember();
        }));
        boxes.forEach((box, i) => box.addEventListener('input', () => {
            if (notes[i].textContent) {
                notes[i].textContent = '';
                fitNotes();
            }
        }));
        heat.addEventListener('change', () => { calculate(); remember(); });
        memory.addEventListener('change', () => { calculate(); remember(); });
        calculateButton.addEventListener('click', () => { request(); remember(); });
        tabs.forEach((tab) => {
            tab.addEventListener('click', () => { showView(tab.dataset.view); remember(); });
            tab.addEventListener('keydown', tabKey);
        });
        showMeButtons.forEach((button) => button.addEventListener('click', () => showStep(button.dataset.step)));
        window.addEventListener('popstate', goBackOrForward);
        slider.addEventListener('input', slide);
        playButton.addEventListener('click', runPlayer.toggle);
        cullButton.addEventListener('click', cull);
        startChoice.addEventListener('change', startRun);
        loopFrom.addEventListener('change', () => { calculateLoop(); remember(); });
        loopTo.addEventListener('change', () => { calculateLoop(); remember(); });
        runPlayer.showFactor();
        planetSlider.addEventListener('input', planetPlayer.slide);
        planetPlay.addEventListener('click', planetPlayer.toggle);
        planetPlayer.showFactor();
        // A new heat flow or mutation sows a new planet, played if the last
        // one was.
        [planetDiffusion, planetMutation].forEach((control) => {
            control.addEventListener('input', showPlanetSliders);
            control.addEventListener('change', () => {
                const playing = planetPlayer.playing;
                if (startPlanet() !== false && playing) planetPlayer.play();
                remember();
            });
        });
        showPlanetSliders();
        copyButton.addEventListener('click', copyChart);
        csvLink.addEventListener('click', downloadCsv);
        // The window's value tip: the point under the pointer, as a tooltip.
        canvas.addEventListener('mousemove', (event) => {
            if (!picture || !wasm) return;
            // From CSS pixels to the chart's own.
            const per = view.ratio / view.scale;
            const tip = wasm.UTF8ToString(wasm._daisy_tip(Math.floor(event.offsetX * per),
                Math.floor(event.offsetY * per)));
            if (canvas.title !== tip) canvas.title = tip;
        });
        // The file is made at each click, from the boxes as they stand then.
        csvLink.href = '#';

        // A link's state, if it holds one: the first chart is then its own.
        const linked = window.location.hash ? restore(window.location.hash) : null;
        calculate();
        performance.mark('daisy-first-chart');
        if (linked && linked !== 'sweep') showView(linked);
        watchPixelRatio();
        watchWidth();
        return true;
    }

    // Resolves to whether the page started; when it did not, the dialog
    // says why.
    const ready = start().catch((error) => {
        wasm = null;
        showStartFailure(error);
        return false;
    });

    // Installed, the page works without a network. A page opened from disk
    // cannot have a service worker, and needs none.
    if ('serviceWorker' in navigator && /^https?:$/.test(window.location.protocol)) {
        window.addEventListener('load', () => {
            navigator.serviceWorker.register('sw.js').catch(() => {});
        });
    }

    // The runs' own hooks, for the page's test: the state, a number of steps
    // made at once, the arguments to daisyworld-run, and for the run
    // through time the times from slider input to frame; the planet also
    // starts with a given seed and hands over its cells' pixels.
    const runHooks = {
        state: () => stateOf('_daisy_run_state', '_daisy_run_species'),
        step: (n) => { runPlayer.step(n); drawRun(); },
        arguments: () => wasm.UTF8ToString(wasm._daisy_run_arguments()),
        latencies: run.latencies,
        playing: () => runPlayer.playing,
    };
    const planetHooks = {
        start: (seed) => startPlanet(seed),
        state: () => stateOf('_daisy_planet_state', '_daisy_planet_species'),
        step: (n) => { planetPlayer.step(n); drawPlanet(); },
        arguments: () => wasm.UTF8ToString(wasm._daisy_planet_arguments()),
        playing: () => planetPlayer.playing,
    };

    // The texts of the report chart on show, for the page's test: what the
    // view drew, read without reading its pixels.
    const chartTexts = () => (picture?.figure ? picture.texts.slice(0, -1) : []);

    window.daisyPage = { ready, calculate, times, run: runHooks, planet: planetHooks, chartTexts };
})();
