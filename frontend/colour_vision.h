// Colour-vision deficiency simulation and perceptual colour distance, to check that the
// palette stays readable for players who do not see every hue.
#pragma once

#include "palette.h"

namespace fe {

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia };

struct Lab {
    double l = 0, a = 0, b = 0;
};

// How a colour looks to a dichromat: the full-severity matrices of Machado, Oliveira
// and Fernandes (2009), applied to linear RGB.
[[nodiscard]] Rgb8 simulate(Vision v, Rgb8 c);
// CIE L*a*b* under D65.
[[nodiscard]] Lab toLab(Rgb8 c);
// CIE 1976 colour difference; about 2.3 is just noticeable, above 20 reads as "other colour".
[[nodiscard]] double deltaE(Rgb8 a, Rgb8 b);

}  // namespace fe
