#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "generate.h"
#include "layout_types.h"

// A new gauge's face written as a few lines of text, one setting a line:
//
//   label OIL C          # under the pivot's top, one short line
//   range 0 150          # the values at the start and the end of the scale
//   marks 10             # a short mark every 10
//   numbers 30           # a numbered long mark every 30, from the start
//   band 60 120 green    # a band over the values (green, yellow, red, white)
//   red_line 130         # a red mark
//
// '#' starts a comment; blank lines are skipped. The scale sweeps 270
// degrees clockwise from the lower left round to the lower right.
struct FaceBand {
    double from = 0, to = 0;
    Rgb colour;
};

struct FaceDescription {
    std::string label;
    double low = 0, high = 0;
    double mark_step = 0;
    double number_step = 0;
    std::vector<FaceBand> bands;
    bool has_red_line = false;
    double red_line = 0;
};

// The description, or the problems found, each "FILE:LINE: what is wrong".
FaceDescription read_face_description(const std::string& text, const std::string& file_name,
                                      std::vector<std::string>& problems);

// Where the numbered marks end on the face: the needle's calibration table.
std::vector<layout::CalibrationPoint> face_calibration(const FaceDescription& face);

// The face, the needle and a lamp's two pictures, the header that gives
// their ids, sizes, pivots and the calibration table, and the resource
// lines that carry them; all at the top of the output folder.
Generation generate_described_face(const FaceDescription& face);
