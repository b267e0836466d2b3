// The Colour, Scaling and Viewing switches of a request, carried out in the
// converter's one order of operations.
#include "converter/pipeline/operations.h"

#include "converter/formats/input.h"
#include "converter/formats/input_file.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/image/colour_corrections.h"
#include "converter/image/colour_reduction.h"
#include "converter/image/error_diffusion.h"
#include "converter/image/indexed_image.h"
#include "converter/image/palette_files.h"
#include "converter/image/scaling.h"
#include "converter/image/viewer.h"
#include "converter/system/library.h"
#include "converter/system/quoted.h"

#include <optional>
#include <stdexcept>

namespace kalvine {

namespace {

double tenths(unsigned t) { return double(t) / 10.0; }

// Works in whole tenths, so 22 gives "2.2" without the trailing digits a floating-point conversion
// would print.
std::string gammaText(unsigned t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); }

// The colours of the file named by -f or -F: a palette file's entries, or
// else an image's, read as any input is (only by the coders the converter
// reads, whatever -= says about the image itself); -F takes a ramp, the
// image's colour map or its first row.
Palette mappingColours(const std::string& file, const char* sw, bool ramp, Report& report) {
    const std::string named = std::string(sw) + " " + quote(file);
    try {
        const InputFile bytes(file);
        // An empty result means the bytes are no palette file, and the image reader gets its turn
        // below. An exception ends the attempt instead, so a palette file found to be malformed is
        // reported as such and not tried as an image.
        if (std::optional<PaletteFile> palette = readPaletteFile(bytes.bytes())) return std::move(palette->colours);
    } catch (const Failure& f) {
        throw Failure(kExitInputError, named + ": " + f.what());
    } catch (const std::invalid_argument& e) {
        throw Failure(kExitInputError, named + ": " + e.what());
    }
    try {
        // The caller's report is passed on, so what is noted while reading the mapping file
        // appears with the notes on the input itself.
        const Magick::Image image = readInput(file, Request{}, report);
        return ramp ? falseColourRamp(image) : paletteOfImage(image, 256);
    } catch (const Failure& f) {
        throw Failure(kExitInputError, named + ": neither a palette file (" + kPaletteFileKinds +
                                           ") nor an image the converter reads: " + f.what());
    } catch (const Magick::Exception& e) {
        throw Failure(kExitInputError, named + ": " + libraryReason(e));
    }
}

const char* ditherName(DitherType t) {
    switch (t) {
    case DitherType::None:
        return "none";
    case DitherType::FloydSteinberg:
        // The error-diffusion names come from the kernels themselves, so the message names the
        // kernel as its own table does; the other types are spelled out here.
        return diffusionKernel(DiffusionKernel::FloydSteinberg).name;
    case DitherType::Stucki:
        return diffusionKernel(DiffusionKernel::Stucki).name;
    case DitherType::JarvisJudiceNinke:
        return diffusionKernel(DiffusionKernel::JarvisJudiceNinke).name;
    case DitherType::StevensonArce:
        return diffusionKernel(DiffusionKernel::StevensonArce).name;
    case DitherType::SierraLite:
        return diffusionKernel(DiffusionKernel::SierraLite).name;
    case DitherType::Halftone:
        return "halftone";
    case DitherType::Bayer:
        return "Bayer";
    case DitherType::Halftone2:
        return "halftone 2";
    }
    // Reached for a value outside the enumeration. With no default case above, a compiler can warn
    // when a new type is left out.
    return "";
}

bool ordered(DitherType t) { return t == DitherType::Halftone || t == DitherType::Bayer || t == DitherType::Halftone2; }

// -cN R as written.
std::string countSwitch(const Request& r) {
    // A count of 16 with 2 reserved gives "-c16 2"; with none reserved the second number is left
    // out.
    return "-c" + std::to_string(r.colourCount) +
           (r.reservedColours != 0 ? " " + std::to_string(r.reservedColours) : "");
}

// -d[s]T P as written.
std::string ditherSwitch(const Dither& d) {
    // The type is printed as its enumerator's number, so the numbering of DitherType has to match
    // what users type.
    return std::string("-d") + (d.serpentine ? "s" : "") + std::to_string(int(d.type)) + " " +
           std::to_string(d.perturbation);
}

// What a dither switch asks that its type does not do.
void tellDither(const Dither& d, Report& report) {
    // Silent when there is no dither switch, or when it asks for neither extra. An error-diffusion
    // type passes both tests below without a warning, as the extras apply to it.
    if (!d.on || (!d.serpentine && d.perturbation == 0)) return;
    const char* what = d.serpentine && d.perturbation != 0 ? "serpentine and the perturbation have"
                       : d.serpentine                      ? "serpentine has"
                                                           : "the perturbation has";
    if (d.type == DitherType::None)
        report.warn(ditherSwitch(d) + ": " + what + " no effect without a dither (type 0 is none)");
    else if (ordered(d.type))
        report.warn(ditherSwitch(d) + ": " + what + " no effect on an ordered dither, whose pattern is fixed");
}

// A fixed palette (-E, -f) with more colours than the colour map leaves
// room for, or of which -b keeps the greys only.
void tellFixedPalette(const Reduction& plan, const std::string& whose, const Request& r, Report& report) {
    const Palette p = fixedPalette(plan, 256);  // as -b leaves it, before the cut
    // This test comes first because a palette with fewer than two greys is replaced by black and
    // white, and a count of the greys used would then be untrue.
    if (plan.grey && greysOf(plan.given).size() < 2)
        report.warn("-b: " + whose + " holds fewer than two greys: black and white is used");
    else if (plan.grey && p.size() < plan.given.size())
        report.warn("-b: the " + std::to_string(p.size()) + " greys of the " + std::to_string(plan.given.size()) +
                    " colours of " + whose + " are used");
    // Leaving here also keeps the subtraction below from going under zero.
    if (plan.reserved >= plan.colours) return;  // refused as it is reduced
    const std::size_t room = plan.colours - plan.reserved;
    // With "-c16 2" the room is 14, so a palette of 20 colours is reported as used for its first
    // 14.
    if (p.size() > room)
        report.warn(whose + ": the first " + std::to_string(room) + " of its " + std::to_string(p.size()) +
                    " colours are used: the colour map holds " + std::to_string(plan.colours) + " entries, " +
                    std::to_string(plan.reserved) + " of them reserved" +
                    (r.colourCount != 0 ? " (" + countSwitch(r) + ")" : ""));
}

// Black and white entries only, the reserved ones aside.
bool isBlackAndWhite(const Magick::Image& image) {
    // Stops at the first entry of another colour; an empty map counts as black and white, so
    // reduceColours checks the number of entries as well.
    for (const Rgb& c : colourMap(image))
        if (!(c == Rgb{0, 0, 0} || c == Rgb{255, 255, 255})) return false;
    return true;
}

}  // namespace

// Each correction works on the result of the one before, so the order of these blocks is part of
// the output: negation comes before the gammas, and false colour is applied to the stretched
// image.
void correctColours(Magick::Image& image, const Request& r, Report& report) {
    // Told with the reduction that follows: black and white, or greys.
    if (r.blackAndWhite) makeBlackAndWhite(image);
    if (r.negate) {
        negate(image);
        report.did("negated");
    }
    // The optional tells a switch that was not given from one given as 0: the first is passed over
    // in silence, the second warned about. A stored 22 stands for a gamma of 2.2.
    if (r.inputGammaTenths) {
        if (*r.inputGammaTenths == 0) {
            report.warn("Gi0.0: a gamma of 0 has no effect");
        } else {
            correctInputGamma(image, tenths(*r.inputGammaTenths));
            report.did("input gamma " + gammaText(*r.inputGammaTenths));
        }
    }
    if (r.outputGammaTenths) {
        if (*r.outputGammaTenths == 0) {
            report.warn("Go0.0: a gamma of 0 has no effect");
        } else {
            correctOutputGamma(image, tenths(*r.outputGammaTenths));
            report.did("output gamma " + gammaText(*r.outputGammaTenths));
        }
    }
    if (r.stretch != Stretch::None) {
        stretch(image, r.stretch);
        report.did(r.stretch == Stretch::Linearize ? "histogram linearized" : "histogram stretched");
    }
    if (r.mapping == ColourMapping::FalseColour) {
        // The ramp is read before the image is touched; a file that cannot be used throws and ends
        // the conversion.
        const Palette ramp = mappingColours(r.mappingFile, "-F", true, report);
        falseColour(image, ramp);
        report.did("false colour");
    }
    if (!r.undercolourFile.empty())
        report.warn("-C " + quote(r.undercolourFile) +
                    ": undercolour removal has no effect: no data file format is defined for it");
}

void scaleImage(Magick::Image& image, const Request& r, Report& report) {
    // Lets the scaling functions send warnings without knowing Report. It holds a reference to the
    // report, so it must not outlive this call.
    const Warn warn = [&](const std::string& w) { report.warn(w); };
    // Inches and centimetres at the resolution the file is given.
    const Resolution dpi = resolutionForSizes(image, r);
    if (r.horizontal.on || r.vertical.on) {
        // A size beyond the limits is refused before any pixel is made.
        const Size from = sizeInFile(image);
        const Size to = scaledSize(from, dpi, r.horizontal, r.vertical, r.preserveAspect);
        // The side tests come first, so the product is formed only from sides of at most 16384 and
        // cannot overflow. 16384 x 8192 is exactly 128 << 20 pixels and passes, while 16384 x 8193
        // is refused.
        if (to.width > kMaxWidth || to.height > kMaxHeight || to.width * to.height > kMaxArea)
            throw Failure(kExitInputError, "scaling to " + std::to_string(to.width) + "x" + std::to_string(to.height) +
                                               " goes beyond the converter's limits (" + std::to_string(kMaxWidth) +
                                               " pixels wide or high, " + std::to_string(kMaxArea >> 20) +
                                               " megapixels)");
        scale(image, r.horizontal, r.vertical, r.preserveAspect, dpi, warn, from);
        // The report takes the size from the image after scaling, which is the size really made.
        report.did("scaled to " + std::to_string(image.columns()) + "x" + std::to_string(image.rows()));
    } else if (r.preserveAspect) {
        report.warn("-+: no scaling is asked for, so the aspect ratio is left as it is");
    }
    if (r.flip) {
        flip(image);
        report.did("flipped");
    }
    if (r.mirror) {
        mirror(image);
        report.did("mirrored");
    }
    // The offset is applied once the image has its final size and orientation, using the
    // resolution worked out at the top.
    if (r.imageOffsetGiven) {
        offsetOnPage(image, r.imageOffsetX, r.imageOffsetY, dpi, warn);
        report.did("offset on its page");
    }
    if (r.pixelAspectPercent != 0) {
        setPixelAspect(image, r.pixelAspectPercent);
        report.did("pixel aspect " + std::to_string(r.pixelAspectPercent) + "%");
    }
    if (r.dpiX != 0 || r.dpiY != 0) {
        // A resolution given for one axis serves both: 300 and 0 set 300 by 300.
        setResolution(image, r.dpiX != 0 ? r.dpiX : r.dpiY, r.dpiY != 0 ? r.dpiY : r.dpiX);
        report.did("resolution " + std::to_string(r.dpiX) + "x" + std::to_string(r.dpiY) + " dpi");
    }
}

void reduceColours(Magick::Image& image, const Request& r, Report& report) {
    const PaletteMode mode = r.paletteMode;
    const bool matchPalette = r.mapping == ColourMapping::MatchPalette;
    // Told before the branch, so a dither switch without effect is mentioned even when no
    // reduction takes place.
    tellDither(r.dither, report);
    // The first branch builds a plan from the switches, lets reduceToPalette carry it out, then
    // reports from the resulting colour map. Without a reduction, the palette gamma is the one
    // thing left to apply.
    if (reducesColours(r)) {
        if (partlyTransparent(image))
            report.warn(
                "a palette holds whole transparency only: the partly transparent pixels were made opaque or "
                "transparent");
        Reduction plan;
        // No count means 256, and a larger one is cut to it: 0 and 300 both give 256, 16 stays 16.
        plan.colours = std::min(r.colourCount != 0 ? r.colourCount : 256u, 256u);
        plan.reserved = r.reservedColours;
        plan.grey = r.blackAndWhite;
        plan.dither = r.dither;
        plan.selection = r.paletteSelection;
        // Left at its default when the switch is absent or 0. The report further down reads the
        // optional whenever paletteGamma is positive, so that default must not be positive.
        if (r.paletteGammaTenths && *r.paletteGammaTenths > 0) plan.paletteGamma = tenths(*r.paletteGammaTenths);
        // The fixed palette, named for messages.
        std::string whose;
        // The order of these cases is the precedence: -f wins over -E and -u, and those over plain
        // black and white. With -b and a colour count together, the choice is left at its default
        // and plan.grey carries the request.
        if (matchPalette) {
            plan.choice = PaletteChoice::Given;
            plan.given = mappingColours(r.mappingFile, "-f", false, report);
            whose = "-f " + quote(r.mappingFile);
            if (mode == PaletteMode::Ega || mode == PaletteMode::Uniform)
                report.warn(std::string(mode == PaletteMode::Ega ? "-E" : "-u") + ": no effect: -f gives the palette");
        } else if (mode == PaletteMode::Ega) {
            plan.choice = PaletteChoice::Ega;
            plan.given = egaPalette();
            whose = "-E";
        } else if (mode == PaletteMode::Uniform) {
            plan.choice = PaletteChoice::Uniform;
        } else if (r.blackAndWhite && r.colourCount == 0) {
            plan.choice = PaletteChoice::BlackAndWhite;
        }
        // whose is set for -f and -E alone, the two cases in which plan.given is filled.
        if (!whose.empty()) tellFixedPalette(plan, whose, r, report);
        if (plan.choice != PaletteChoice::FromImage && r.paletteSelection.on &&
            r.paletteSelection.selection != BoxSelection::Mean)
            report.warn("-z: the selection type has no effect on a given palette");
        try {
            // Changes the image in place. A plan it rejects comes back as invalid_argument and is
            // reported as a usage error, since the cause lies in the numbers given and not in the
            // input.
            reduceToPalette(image, plan);
        } catch (const std::invalid_argument& e) {
            throw Failure(kExitUsage, std::string("-c: ") + e.what());
        }
        // This count includes the reserved entries, so the messages on colours subtract them: 16
        // entries with 2 reserved are 14 colours.
        const std::size_t entries = image.colorMapSize();
        // Two entries are not enough by themselves: a map of two middle greys is reported as grey.
        if (r.blackAndWhite)
            report.did(entries - plan.reserved == 2 && isBlackAndWhite(image) ? "black and white" : "grey");
        report.did(std::to_string(entries) + " colours");
        if (plan.choice == PaletteChoice::Uniform && entries < plan.colours)
            report.warn("-u: a uniform grid of " + std::to_string(entries - plan.reserved) +
                        " colours is the largest that fits the " + std::to_string(plan.colours - plan.reserved) +
                        " asked");
        // Fewer entries than asked for is worth a message only when a count was given, not when
        // the 256 above was filled in.
        if (plan.choice == PaletteChoice::FromImage && r.colourCount != 0 && entries < plan.colours)
            report.warn(countSwitch(r) + ": the image has " + std::to_string(entries - plan.reserved) +
                        " colours, each kept");
        if (dithered(r.dither))
            report.did(std::string("dithered (") + ditherName(r.dither.type) +
                       (r.dither.serpentine && !ordered(r.dither.type) ? ", serpentine" : "") + ")");
        if (plan.paletteGamma > 0) report.did("palette gamma " + gammaText(*r.paletteGammaTenths));
    } else if (r.paletteGammaTenths && *r.paletteGammaTenths > 0) {
        // An image read with a palette keeps it: its entries are corrected.
        if (image.classType() == Magick::PseudoClass) {
            // With a colour map the correction changes its entries and leaves the pixels' indices
            // alone; a true-colour image has no such entries, hence the warning in the other case.
            image.gamma(tenths(*r.paletteGammaTenths));
            report.did("palette gamma " + gammaText(*r.paletteGammaTenths));
        } else {
            report.warn("Gp" + gammaText(*r.paletteGammaTenths) + ": no effect: the image has no palette");
        }
    }
    // Stands outside both branches, so a gamma of 0 is mentioned with or without a reduction.
    if (r.paletteGammaTenths && *r.paletteGammaTenths == 0) report.warn("Gp0.0: a gamma of 0 has no effect");

    // The true-colour depths (-15, -16, -24, -32) come last, as the format's
    // writer is prepared: it knows whether its file holds them.
}

// Runs after the output has landed, so the problems it meets become warnings: the conversion has
// succeeded even if its result cannot be shown.
void viewImage(const std::string& writtenFile, const Request& r, Report& report) {
    if (r.viewMode == ViewMode::None) {
        if (r.viewOffsetGiven) report.warn("-_: the view offset has no effect without a view switch");
        return;
    }
    ViewRequest view;
    view.mode = r.viewMode;
    // A width of 0 means none was given, and 640 is used.
    view.width = r.viewWidth != 0 ? r.viewWidth : 640;
    view.offset = r.viewOffsetGiven;
    view.x = r.viewOffsetX, view.y = r.viewOffsetY;
    // Without a display the written file is not even read back.
    if (std::string why = whyNoDisplay(); !why.empty()) {
        report.warn("the image was written but not viewed: " + why);
        return;
    }
    Magick::Image written;
    try {
        // A report of its own, dropped afterwards, keeps notes about reading the output back from
        // mixing with those about the input.
        Report reading;
        written = readInput(writtenFile, Request{}, reading);
        written.fileName(writtenFile);  // the window's title names it
    } catch (const Failure& f) {
        report.warn(std::string("the image was written but cannot be viewed: ") + f.what());
        return;
    } catch (const Magick::Exception& e) {
        report.warn("the image was written but cannot be viewed: " + libraryReason(e));
        return;
    }
    // An empty answer means the image was shown; other text is the reason it was not.
    const std::string why = showImage(viewCopy(written, view), view);
    if (why.empty())
        report.did("viewed");
    else
        report.warn("the image was written but not viewed: " + why);
}

}  // namespace kalvine
