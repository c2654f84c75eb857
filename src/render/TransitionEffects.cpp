/*
 * Turns elapsed time or a caller's percentage into a progress step from 0 to 1024 and composes the
 * frame for that step, either from an outgoing and an incoming picture or from a moving window of
 * one source picture. Start drives it from clock ticks, each drawing the held step and then
 * working out the next one, while CreateFrame and CreateFrameAtStep take the step from the caller.
 * Both routes meet in ComposeStep, which sends the step to the engine's own drawing methods, to
 * PanZoom or to a routine from the table. Several methods add to what FCurrentBitmap already
 * holds, so within a run the steps have to rise and FFirstStep has to mark the first frame. The
 * size and pictures come first: SetSize ends a run and replaces pictures that do not fit. The look
 * settings are kept per thread, apart from the engine objects.
 */
#include "render/TransitionEffects.h"

#include "platform/IEException.h"
#include "platform/ImageCodecs.h"
#include "render/TransitionClock.h"
#include "render/TransitionDrawing.h"
#include "render/TransitionRoutines.h"
#include "utility/Rounding.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vtl {

namespace {

// A frame-sized picture of the engine, its pixels not yet set, from memory kept or made ahead.
QImage NewFrame(int width, int height, bool faultIn)
{
    // A null result falls back to a plain QImage, whose pixels are uninitialised as well, so the
    // caller has to fill or fully draw the frame before it is shown.
    QImage frame = codec::NewFramePicture(width, height, faultIn);
    return frame.isNull() ? QImage(width, height, QImage::Format_RGB32) : frame;
}

} // namespace

// Entry i describes type i + 1, so the order has to follow the enum values. The number is the
// category that TransitionCategoryName turns into text: type 61 is found at index 60 with category
// 3, "Special Wipes". Inserting or moving a row shifts the name and category of every type after
// it.
const std::array<TEffect, TransitionTableCount> TransitionTable = {{
    {"Cross Fade", 1, true},                                 // 1 iettCrossDissolve
    {"Fade Out", 19, false},                                 // 2 iettFadeOut
    {"Fade In", 19, false},                                  // 3 iettFadeIn
    {"Fade Out then In", 1, false},                          // 4 iettFadeOutIn
    {"Wipe Left to Right", 2, true},                         // 5 iettLeftRight1
    {"Wipe Left to Right 2", 2, true},                       // 6 iettLeftRight2
    {"Wipe Right to Left", 2, true},                         // 7 iettRightLeft1
    {"Wipe Right to Left 2", 2, true},                       // 8 iettRightLeft2
    {"Wipe Top to Bottom", 2, true},                         // 9 iettUpDown1
    {"Wipe Top to Bottom 2", 2, true},                       // 10 iettUpDown2
    {"Wipe Bottom to Top", 2, true},                         // 11 iettDownUp1
    {"Wipe Bottom to Top 2", 2, true},                       // 12 iettDownUp2
    {"Slide from Top Left", 10, false},                      // 13 iettFromUpLeft
    {"Slide from Top Right", 10, false},                     // 14 iettFromUpRight
    {"Slide from Bottom Left", 10, false},                   // 15 iettFromBottomLeft
    {"Slide from Bottom Right", 10, false},                  // 16 iettFromBottomRight
    {"Push Left to Right", 11, false},                       // 17 iettMoveLeftRight1
    {"Slide Out Left to Right", 10, false},                  // 18 iettMoveLeftRight2
    {"Push Right to Left", 11, false},                       // 19 iettMoveRightLeft1
    {"Slide Out Right to Left", 10, false},                  // 20 iettMoveRightLeft2
    {"Push Top to Bottom", 11, false},                       // 21 iettMoveUpDown1
    {"Slide Out Top to Bottom", 10, false},                  // 22 iettMoveUpDown2
    {"Push Bottom to Top", 11, false},                       // 23 iettMoveDownUp1
    {"Slide Out Bottom to Top", 10, false},                  // 24 iettMoveDownUp2
    {"Random Points", 15, true},                             // 25 iettRandomPoints
    {"Random Boxes", 15, true},                              // 26 iettRandomBoxes
    {"Wipe Out from Center", 2, true},                       // 27 iettCenter1
    {"Wipe In to Center", 2, true},                          // 28 iettCenter2
    {"Expand Out from Center", 13, false},                   // 29 iettCenterZoom1
    {"Expand In to Center", 13, false},                      // 30 iettCenterZoom2
    {"Expand from Left", 13, false},                         // 31 iettExpandFromLeft
    {"Expand from Right", 13, false},                        // 32 iettExpandFromRight
    {"Expand from Top", 13, false},                          // 33 iettExpandFromTop
    {"Expand from Bottom", 13, false},                       // 34 iettExpandFromBottom
    {"Expand from Top Left", 13, false},                     // 35 iettExpandFromTopLeft
    {"Expand from Top Right", 13, false},                    // 36 iettExpandFromTopRight
    {"Expand from Bottom Left", 13, false},                  // 37 iettExpandFromBottomLeft
    {"Expand from Bottom Right", 13, false},                 // 38 iettExpandFromBottomRight
    {"Expand in from Left", 13, false},                      // 39 iettExpandInFromLeft
    {"Expand in from Right", 13, false},                     // 40 iettExpandInFromRight
    {"Expand in from Top", 13, false},                       // 41 iettExpandInFromTop
    {"Expand in from Bottom", 13, false},                    // 42 iettExpandInFromBottom
    {"Expand in to Vertical Center", 13, false},             // 43 iettExpandInToVerticalCenter
    {"Expand in to Horizon", 13, false},                     // 44 iettExpandInToHorizon
    {"Expand in from Sides", 13, false},                     // 45 iettExpandInFromSides
    {"Expand in from Top and Bottom", 13, false},            // 46 iettExpandInFromTopAndBottom
    {"Expand out from Horizon", 13, false},                  // 47 iettExpandOutFromHorizon
    {"Expand out from Vertical Center", 13, false},          // 48 iettExpandOutFromVerticalCenter
    {"Wipe from Top Left", 2, true},                         // 49 iettWipeFromTopLeft
    {"Wipe from Top Right", 2, true},                        // 50 iettWipeFromTopRight
    {"Wipe from Bottom Left", 2, true},                      // 51 iettWipeFromBottomLeft
    {"Wipe from Bottom Right", 2, true},                     // 52 iettWipeFromBottomRight
    {"Wipe in from Top and Bottom", 2, true},                // 53 iettWipeInFromTopAndBottom
    {"Wipe from Horizon", 2, true},                          // 54 iettWipeFromHorizon
    {"Wipe in from Sides", 2, true},                         // 55 iettWipeInFromSides
    {"Wipe out from Vertical Center", 2, true},              // 56 iettWipeOutFromVerticalCenter
    {"Build up from Left", 18, false},                       // 57 iettBuildUpFromLeft
    {"Build up from Right", 18, false},                      // 58 iettBuildUpFromRight
    {"Build up from Top", 18, false},                        // 59 iettBuildUpFromTop
    {"Build up from Bottom", 18, false},                     // 60 iettBuildUpFromBottom
    {"Unroll from Left", 3, true},                           // 61 iettUnrollFromLeft
    {"Unroll from Right", 3, true},                          // 62 iettUnrollFromRight
    {"Unroll from Top", 3, true},                            // 63 iettUnrollFromTop
    {"Unroll from Bottom", 3, true},                         // 64 iettUnrollFromBottom
    {"Slide in from Left", 10, false},                       // 65 iettSlideInFromLeft
    {"Slide in from Right", 10, false},                      // 66 iettSlideInFromRight
    {"Slide in from Top", 10, false},                        // 67 iettSlideInFromTop
    {"Slide in from Bottom", 10, false},                     // 68 iettSlideInFromBottom
    {"Shrink to Top Left", 12, false},                       // 69 iettShrinkToTopLeft
    {"Shrink to Top Right", 12, false},                      // 70 iettShrinkToTopRight
    {"Shrink to Bottom Left", 12, false},                    // 71 iettShrinkToBottomLeft
    {"Shrink to Bottom Right", 12, false},                   // 72 iettShrinkToBottomRight
    {"Shrink to Center", 12, false},                         // 73 iettShrinkToCenter
    {"Quarters Wipe in to Center", 2, true},                 // 74 iettQuartersWipeInToCenter
    {"Quarters Expand to Center", 13, false},                // 75 iettQuartersExpandToCenter
    {"Quarters Slide in to Center", 10, false},              // 76 iettQuartersSlideInToCenter
    {"Curved Wipe from Left", 4, true},                      // 77 iettCurvedWipeFromLeft
    {"Curved Wipe from Right", 4, true},                     // 78 iettCurvedWipeFromRight
    {"Curved Wipe from Top", 4, true},                       // 79 iettCurvedWipeFromTop
    {"Curved Wipe from Bottom", 4, true},                    // 80 iettCurvedWipeFromBottom
    {"Curved Wipe from Top Left", 4, true},                  // 81 iettCurvedWipeFromTopLeft
    {"Curved Wipe from Top Right", 4, true},                 // 82 iettCurvedWipeFromTopRight
    {"Curved Wipe from Bottom Left", 4, true},               // 83 iettCurvedWipeFromBottomLeft
    {"Curved Wipe from Bottom Right", 4, true},              // 84 iettCurvedWipeFromBottomRight
    {"Bars in from Left", 9, true},                          // 85 iettBarsInFromLeft
    {"Bars in from Right", 9, true},                         // 86 iettBarsInFromRight
    {"Bars from Top", 9, true},                              // 87 iettBarsFromTop
    {"Bars from Bottom", 9, true},                           // 88 iettBarsFromBottom
    {"Bars Left then Right", 9, true},                       // 89 iettBarsLeftThenRight
    {"Bars Right then Left", 9, true},                       // 90 iettBarsRightThenLeft
    {"Bars Top then Bottom", 9, true},                       // 91 iettBarsTopThenBottom
    {"Bars Bottom then Top", 9, true},                       // 92 iettBarsBottomThenTop
    {"Bars from both Sides", 9, true},                       // 93 iettBarsFromBothSides
    {"Bars from Top and Bottom", 9, true},                   // 94 iettBarsFromTopAndBottom
    {"Shredded from Left", 8, true},                         // 95 iettShreddedFromLeft
    {"Shredded from Right", 8, true},                        // 96 iettShreddedFromRight
    {"Shredded from Top", 8, true},                          // 97 iettShreddedFromTop
    {"Shredded from Bottom", 8, true},                       // 98 iettShreddedFromBottom
    {"Shredded from Top and Left", 8, true},                 // 99 iettShreddedFromTopAndLeft
    {"Shredded from Top and Right", 8, true},                // 100 iettShreddedFromTopAndRight
    {"Shredded from Bottom and Left", 8, true},              // 101 iettShreddedFromBottomAndLeft
    {"Shredded from Bottom and Right", 8, true},             // 102 iettShreddedFromBottomAndRight
    {"Shredded from Horizon and Left", 8, true},             // 103 iettShreddedFromHorizonAndLeft
    {"Shredded from Horizon and Right", 8, true},            // 104 iettShreddedFromHorizonAndRight
    {"Shredded from Top and Vertical Center", 8, true},      // 105 iettShreddedFromTopAndVerticalCenter
    {"Shredded from Bottom and Vertical Center", 8, true},   // 106 iettShreddedFromBottomAndVerticalCenter
    {"Shredded from Center", 8, true},                       // 107 iettShreddedFromCenter
    {"Shredded to Center", 8, true},                         // 108 iettShreddedToCenter
    {"Shredded in to Horizon", 8, true},                     // 109 iettShreddedInToHorizon
    {"Shredded in to Vertical Center", 8, true},             // 110 iettShreddedInToVerticalCenter
    {"Shredded out from Horizon", 8, true},                  // 111 iettShreddedOutFromHorizon
    {"Shredded out from Vertical Center", 8, true},          // 112 iettShreddedOutFromVerticalCenter
    {"Expanding Rectangles", 14, true},                      // 113 iettExpandingRectangles
    {"Expanding Triangles", 14, true},                       // 114 iettExpandingTriangles
    {"Expanding Circles", 14, true},                         // 115 iettExpandingCircles
    {"Expanding Diamonds", 14, true},                        // 116 iettExpandingDiamonds
    {"Circular Wipe from Center", 6, true},                  // 117 iettCircularWipeFromCenter
    {"Circular Wipe to Center", 6, true},                    // 118 iettCircularWipeToCenter
    {"Crisscross Wipe from Top Left", 9, true},              // 119 iettCrisscrossWipeFromTopLeft
    {"Crisscross Wipe from Top Right", 9, true},             // 120 iettCrisscrossWipeFromTopRight
    {"Crisscross Wipe from Bottom Left", 9, true},           // 121 iettCrisscrossWipeFromBottomLeft
    {"Crisscross Wipe from Bottom Right", 9, true},          // 122 iettCrisscrossWipeFromBottomRight
    {"Crisscross Wipe Bounce from Top Left", 9, true},       // 123 iettCrisscrossWipeBounceFromTopLeft
    {"Crisscross Wipe Bounce from Top Right", 9, true},      // 124 iettCrisscrossWipeBounceFromTopRight
    {"Crisscross Wipe Bounce from Bottom Left", 9, true},    // 125 iettCrisscrossWipeBounceFromBottomLeft
    {"Crisscross Wipe Bounce from Bottom Right", 9, true},   // 126 iettCrisscrossWipeBounceFromBottomRight
    {"Crisscross Wipe from Left Right and Top", 9, true},    // 127 iettCrisscrossWipeFromLeftRightAndTop
    {"Crisscross Wipe from Left Right and Bottom", 9, true}, // 128 iettCrisscrossWipeFromLeftRightAndBottom
    {"Crisscross Wipe from Left Top and Bottom", 9, true},   // 129 iettCrisscrossWipeFromLeftTopAndBottom
    {"Crisscross Wipe from Top Left Right and Bottom", 9,
     true},                                                 // 130 iettCrisscrossWipeFromTopLeftRightAndBottom
    {"Crisscross Wipe from Right Top and Bottom", 9, true}, // 131 iettCrisscrossWipeFromRightTopAndBottom
    {"Crisscross Wipe from Bottom Left Top Right", 9, true}, // 132 iettCrisscrossWipeFromBottomLeftTopRight
    {"Wipe diagonal from Top Left", 5, true},                // 133 iettWipeDiagonalFromTopLeft
    {"Wipe diagonal from Top Right", 5, true},               // 134 iettWipeDiagonalFromTopRight
    {"Wipe diagonal from Bottom Left", 5, true},             // 135 iettWipeDiagonalFromBottomLeft
    {"Wipe diagonal from Bottom Right", 5, true},            // 136 iettWipeDiagonalFromBottomRight
    {"Diagonal Sweep Clockwise", 16, true},                  // 137 iettDiagonalSweepClockwise
    {"Diagonal Sweep Counter-Clockwise", 16, true},          // 138 iettDiagonalSweepCounterClockwise
    {"Half Sweep Clockwise", 16, true},                      // 139 iettSweepClockwise
    {"Half Sweep Counter-Clockwise", 16, true},              // 140 iettSweepCounterClockwise
    {"Starburst Clockwise", 16, true},                       // 141 iettStarburstClockwiseFromCenter
    {"Starburst Counter-Clockwise", 16, true},               // 142 iettStarburstCounterClockwiseFromCenter
    {"Rotational Rectangle Clockwise", 16, false},           // 143 iettRotationalRectangle
    {"Rotational Rectangle Counter-Clockwise", 16, false},   // 144 iettRotationalRectangleCounterClockwise
    {"Rotational Star Clockwise", 16, true},                 // 145 iettRotationalStar
    {"Rotational Star Counter-Clockwise", 16, true},         // 146 iettRotationalStarCounterClockwise
    {"Speckled Wipe from Left", 3, true},                    // 147 iettSpeckledWipeFromLeft
    {"Speckled Wipe from Right", 3, true},                   // 148 iettSpeckledWipeFromRight
    {"Speckled Wipe from Top", 3, true},                     // 149 iettSpeckledWipeFromTop
    {"Speckled Wipe from Bottom", 3, true},                  // 150 iettSpeckledWipeFromBottom
    {"Push Left and Slide out", 11, false},                  // 151 iettPushLeftAndSlideOut
    {"Push Right and Slide out", 11, false},                 // 152 iettPushRightAndSlideOut
    {"Push up and Slide out", 11, false},                    // 153 iettPushUpAndSlideOut
    {"Push down and Slide out", 11, false},                  // 154 iettPushDownAndSlideOut
    {"Push and Squeeze Left", 11, false},                    // 155 iettPushAndSqueezeLeft
    {"Push and Squeeze Right", 11, false},                   // 156 iettPushAndSqueezeRight
    {"Push and Squeeze up", 11, false},                      // 157 iettPushAndSqueezeUp
    {"Push and Squeeze down", 11, false},                    // 158 iettPushAndSqueezeDown
    {"Horizontal Blinds", 18, true},                         // 159 iettHorizontalBlinds
    {"Vertical Blinds", 18, true},                           // 160 iettVerticalBlinds
    {"Uneven Blinds from Left", 18, true},                   // 161 iettUnevenBlindsFromLeft
    {"Uneven Blinds from Right", 18, true},                  // 162 iettUnevenBlindsFromRight
    {"Uneven Blinds from Top", 18, true},                    // 163 iettUnevenBlindsFromTop
    {"Uneven Blinds from Bottom", 18, true},                 // 164 iettUnevenBlindsFromBottom
    {"Wide Bars from the Left", 9, true},                    // 165 iettRectanglesFromTheLeft
    {"Wide Bars from the Right", 9, true},                   // 166 iettRectanglesFromTheRight
    {"Wide Bars from the Top", 9, true},                     // 167 iettRectanglesFromTheTop
    {"Wide Bars from the Bottom", 9, true},                  // 168 iettRectanglesFromTheBottom
    {"Spiralling Rectangle Clockwise", 16, false},           // 169 iettSpirallingRectangleClockwise
    {"Spiralling Rectangle Counter-Clockwise", 16, false},   // 170 iettSpirallingRectangleCounterClockwise
    {"Arrow Wipe from Left", 5, true},                       // 171 iettArrowWipeFromLeft
    {"Arrow Wipe from Right", 5, true},                      // 172 iettArrowWipeFromRight
    {"Arrow Wipe from Top", 5, true},                        // 173 iettArrowWipeFromTop
    {"Arrow Wipe from Bottom", 5, true},                     // 174 iettArrowWipeFromBottom
    {"Horizontal Bow Tie Wipe", 5, true},                    // 175 iettHorizontalBowTieWipe
    {"Vertical Bow Tie Wipe", 5, true},                      // 176 iettVerticalBowTieWipe
    {"Diagonal Cross from Center", 6, true},                 // 177 iettDiagonalCrossFromCenter
    {"Diagonal Cross to Center", 6, true},                   // 178 iettDiagonalCrossToCenter
    {"Zigzag Wipe from Horizon", 5, true},                   // 179 iettZigzagWipeFromHorizon
    {"Zigzag Wipe from Vertical Center", 5, true},           // 180 iettZigzagWipeFromVerticalCenter
    {"Diamond Wipe from Center", 6, true},                   // 181 iettDiamondWipeFromCenter
    {"Diamond Wipe to Center", 6, true},                     // 182 iettDiamondWipeToCenter
    {"Diamond Wipe In and Out", 7, true},                    // 183 iettDiagonalBoxWipe
    {"Rotational Triangular Wipe", 16, true},                // 184 iettTriangularWipe
    {"Random Big Boxes", 15, true},                          // 185 iettRandomBigBoxes
    {"Page Flip", 1, false},                                 // 186 iettPageFlip
    {"3D Page Flip", 1, false},                              // 187 iettPageFlip2
    {"Reverse Page Flip", 1, false},                         // 188 iettReversePageFlip
    {"3D Reverse Page Flip", 1, false},                      // 189 iettReversePageFlip2
    {"Zigzag Wipe To Horizon", 5, true},                     // 190 iettZigzagWipeToHorizon
    {"Zigzag Wipe To Vertical Center", 5, true},             // 191 iettZigzagWipeToVerticalCenter
    {"Random Hearts", 15, true},                             // 192 iettRandomHearts
    {"Random 5 Pointed Stars", 15, true},                    // 193 iettRandomStar5s
    {"Random 6 Pointed Stars", 15, true},                    // 194 iettRandomStar6s
    {"Random Explosions", 15, true},                         // 195 iettRandomExplosions
    {"Expanding Hearts", 14, true},                          // 196 iettExpandingHearts
    {"Expanding 5 Pointed Stars", 14, true},                 // 197 iettExpandingStar5
    {"Expanding 6 Pointed Stars", 14, true},                 // 198 iettExpandingStar6
    {"Expanding Explosions", 14, true},                      // 199 iettExpandingExplosions
    {"Expanding Lightning Bolts", 14, true},                 // 200 iettExpandingLightningBolts
    {"Heart Wipe from Center", 6, true},                     // 201 iettHeartWipeOut
    {"Heart Wipe to Center", 6, true},                       // 202 iettHeartWipeIn
    {"5 Pointed Star Wipe from Center", 6, true},            // 203 iettStar5WipeOut
    {"5 Pointed Star Wipe to Center", 6, true},              // 204 iettStar5WipeIn
    {"6 Pointed Star Wipe from Center", 6, true},            // 205 iettStar6WipeOut
    {"6 Pointed Star Wipe to Center", 6, true},              // 206 iettStar6WipeIn
    {"Explosion Wipe from Center", 6, true},                 // 207 iettExplosionWipeOut
    {"Explosion Wipe to Center", 6, true},                   // 208 iettExplosionWipeIn
    {"Cross Wipe from Center", 6, true},                     // 209 iettCrossWipeOut
    {"Cross Wipe to Center", 6, true},                       // 210 iettCrossWipeIn
    {"Heart Wipe In and Out", 7, true},                      // 211 iettHeartWipeInAndOut
    {"5 Pointed Star Wipe In and Out", 7, true},             // 212 iettStar5WipeInAndOut
    {"6 Pointed Star Wipe In and Out", 7, true},             // 213 iettStar6WipeInAndOut
    {"Explosion Wipe In and Out", 7, true},                  // 214 iettExplosionWipeInAndOut
    {"Cube Rotate from Left", 1, true},                      // 215 iettCubeRotateFromLeft
    {"Cube Rotate from Right", 1, true},                     // 216 iettCubeRotateFromRight
    {"Cube Rotate from Top", 1, true},                       // 217 iettCubeRotateFromTop
    {"Cube Rotate from Bottom", 1, true},                    // 218 iettCubeRotateFromBottom
    {"Soft Wipe from Left", 3, true},                        // 219 iettSoftWipeFromLeft
    {"Soft Wipe from Right", 3, true},                       // 220 iettSoftWipeFromRight
    {"Soft Wipe from Top", 3, true},                         // 221 iettSoftWipeFromTop
    {"Soft Wipe from Bottom", 3, true},                      // 222 iettSoftWipeFromBottom
    {"Twist In", 5, true},                                   // 223 iettAngledTwistIn
    {"Twist Out", 5, true},                                  // 224 iettAngledTwistOut
    {"Multiple Twist In", 5, true},                          // 225 iettMultipleAngledTwistIn
    {"Multiple Twist Out", 5, true},                         // 226 iettMultipleAngledTwistOut
    {"Random Puzzle Pieces", 15, true},                      // 227 iettRandomPuzzlePieces
    {"Pacman Devours from Left", 3, true},                   // 228 iettPacmanFromLeft
    {"Pacman Devours from Right", 3, true},                  // 229 iettPacmanFromRight
    {"Pacman Devours Three Rows", 3, true},                  // 230 iettPacman3Row
    {"Pacman Devours Four Rows", 3, true},                   // 231 iettPacman4Row
    {"Two Simultaneous Rows of Pacman", 3, true},            // 232 iettPacman2SimRow
    {"Four Simultaneous Rows of Pacman", 3, true},           // 233 iettPacman4SimRow
    {"Six Simultaneous Rows of Pacman", 3, true},            // 234 iettPacman6SimRow
    {"Full Sweep Clockwise", 16, true},                      // 235 iettFullSweepClockwise
    {"Expanding Sweep Clockwise", 16, true},                 // 236 iettExpandingSweepClockwise
    {"3D Cube Rotate from Left", 1, true},                   // 237 iettCubeRotateFromLeft2
    {"3D Cube Rotate from Right", 1, true},                  // 238 iettCubeRotateFromRight2
    {"3D Cube Rotate from Top", 1, true},                    // 239 iettCubeRotateFromTop2
    {"3D Cube Rotate from Bottom", 1, true},                 // 240 iettCubeRotateFromBottom2
    {"Random Boxes with Word", 17, false},                   // 241 iettRandomBoxesWithWord
    {"Random Letters of Word", 17, false},                   // 242 iettRandomWord
    {"Expanding Letters of Word", 17, false},                // 243 iettExpandingWord
    {"Word Wipe from Center", 17, false},                    // 244 iettWordWipeOut
    {"Word Wipe to Center", 17, false},                      // 245 iettWordWipeIn
    {"Word Wipe In and Out", 17, false},                     // 246 iettWordWipeInAndOut
    {"Half Sweep with Word", 17, false},                     // 247 iettWordHalfSweep
    {"Full Sweep with Word", 17, false},                     // 248 iettWordFullSweep
    {"Expanding Sweep with Word", 17, false},                // 249 iettWordFullExpandingSweep
    {"Slide in from Left", 0, true},                         // 250 iettSlideInFromLeft_Transparent
    {"Slide in from Right", 0, true},                        // 251 iettSlideInFromRight_Transparent
    {"Slide in from Top", 0, true},                          // 252 iettSlideInFromTop_Transparent
    {"Slide in from Bottom", 0, true},                       // 253 iettSlideInFromBottom_Transparent
    {"Slide from Top Left", 0, true},                        // 254 iettFromUpLeft_Transparent
    {"Slide from Top Right", 0, true},                       // 255 iettFromUpRight_Transparent
    {"Slide from Bottom Left", 0, true},                     // 256 iettFromBottomLeft_Transparent
    {"Slide from Bottom Right", 0, true},                    // 257 iettFromBottomRight_Transparent
    {"Quarters Slide in to Middle", 0, true},                // 258 iettQuartersSlideInToCenter_Transparent
    {"Expand Out from Center", 0, true},                     // 259 iettCenterZoom1_Transparent
}};

// Types count from 1 and the array from 0, so type 1 reads entry 0. Type 0 and numbers past the
// table give null, which the caller has to check; other results point into static data and stay
// valid for the life of the program.
const TEffect *TransitionEffect(int type)
{
    if (type < 1 || type > TransitionTableCount)
        return nullptr;
    return &TransitionTable[size_t(type - 1)];
}

// The category is the index into the list, so the order of the names has to match the category
// numbers in TransitionTable. Values outside 0 to 19 give "Unknown" instead of reading past the
// array.
QString TransitionCategoryName(int category)
{
    static const char *const names[] = {"Sliding Text",
                                        "General",
                                        "Wipes",
                                        "Special Wipes",
                                        "Curved Wipes",
                                        "Angled Wipes",
                                        "Center Wipes",
                                        "Center In and Out Wipes",
                                        "Shreds",
                                        "Bars and Crisscrosses",
                                        "Slides",
                                        "Pushes",
                                        "Shrinks",
                                        "Expands",
                                        "Multiple Expands",
                                        "Randoms",
                                        "Rotates",
                                        "Word Effects",
                                        "Other",
                                        "Unused"};
    if (category < 0 || category >= int(std::size(names)))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(names[category]);
}

// A range test that holds as long as these enum values stay contiguous (250 to 259 in the table).
// TimerTick uses it to leave out the owner's update at the end of such a run.
bool IsTransparentTransition(int type)
{
    return type >= iettSlideInFromLeft_Transparent && type <= iettCenterZoom1_Transparent;
}

// Share of a pan and zoom during which the picture stands still at the end; TimerTick speeds up
// the motion to make room for it. Being thread_local, this and the two settings below have a
// separate copy in each thread, so a value set in one thread has no effect on frames drawn in
// another.
thread_local float PanZoomStationaryFraction = 0;
thread_local bool AlternativeTransitions = false;
thread_local TIEWordTransitionParams WordTransitionParams;

// Acts on the calling thread alone, so it has to run in the thread that will compose the frames.
// The pan and zoom fraction is not part of the look and stays as it was.
void ApplyTransitionLook(const TTransitionLook &Look)
{
    AlternativeTransitions = Look.Alternative;
    WordTransitionParams = Look.Word;
}

// One picture per thread, made as a black 1 x 1 frame on the first call there. It is returned by
// reference, so whatever a caller draws or assigns is what the next caller in that thread finds.
QImage &WorkBitmap()
{
    thread_local QImage bitmap = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }();
    return bitmap;
}

namespace {

// Built on the first call, which makes it usable from static initialisers elsewhere. The array is
// indexed by the type itself, with entry 0 for no transition, unlike TransitionTable, which is
// shifted by one.
std::array<TIETransitionRoutine, TransitionTypeCount> &Routines()
{
    static std::array<TIETransitionRoutine, TransitionTypeCount> routines = [] {
        std::array<TIETransitionRoutine, TransitionTypeCount> standard{};
        for (int type = 0; type < TransitionTypeCount; ++type)
            standard[size_t(type)] = StandardTransitionRoutine(type);
        return standard;
    }();
    return routines;
}

// The value 1.0 of the fixed-point progress and blend weights. A share of a length is a product
// shifted by 10 bits: at step 256 a width of 1920 gives (256 x 1920) >> 10 = 480. The shifts by 10
// and the literals 512, 1024 and 1536 below rest on this value.
constexpr int Unity = 1024;
// Sets how often ticks are asked for, not how fast a run goes: the step is derived from elapsed
// time, so a late tick skips steps instead of stretching the run.
constexpr int TickInterval = 20;

} // namespace

// Lists the types that DrawOwnTransition handles: 1 to 30, the page flips, the flat cubes with the
// soft wipes, and the 3D cubes. A type added here also needs a case there, because the default
// case draws a cube.
bool IsEngineTransition(int type)
{
    return (type >= 1 && type <= 30) || (type >= iettPageFlip && type <= iettReversePageFlip2) ||
           (type >= iettCubeRotateFromLeft && type <= iettSoftWipeFromBottom) ||
           (type >= iettCubeRotateFromLeft2 && type <= iettCubeRotateFromBottom2);
}

// Replaces the routine of one type for the whole process, not for one engine. Passing null puts
// the standard routine back.
void RegisterTransitionRoutine(TIETransitionType type, TIETransitionRoutine routine)
{
    // The engine's own types are refused along with unknown ones: ComposeStep draws them before it
    // would look at the routine table, so a routine registered for them would not be called.
    if (type < 31 || type > iettCenterZoom1_Transparent || IsEngineTransition(type))
        throw EIEException(QStringLiteral("Unknown Transition!"));
    Routines()[type] = routine ? routine : StandardTransitionRoutine(type);
}

// A number outside the table gives null instead of an exception; DrawTransitionFrame turns that
// null into its own error.
TIETransitionRoutine TransitionRoutine(int type)
{
    if (type < 0 || type >= TransitionTypeCount)
        return nullptr;
    return Routines()[size_t(type)];
}

// ---------------------------------------------------------------------------------------------------
// Engine state

TIETransitionEffects::TIETransitionEffects(TIETransitionOwner *owner,
                                           std::unique_ptr<TIETransitionClock> clock)
    : FOwner(owner)
    , FClock(std::move(clock))
    , FFromBitmap(1, 1, QImage::Format_RGB32)
    , FToBitmap(1, 1, QImage::Format_RGB32)
    , FCurrentBitmap(1, 1, QImage::Format_RGB32)
    , FRandom(FRandomSeed)
{
    // The pictures are real RGB32 frames from the start, so size and format tests work before
    // SetSize has run.
    FFromBitmap.fill(Qt::black);
    FToBitmap.fill(Qt::black);
    FCurrentBitmap.fill(Qt::black);
    // Clears the setting for the whole constructing thread, other engines there included, so a
    // stationary share has to be set after the engine is made.
    PanZoomStationaryFraction = 0;
}

// The tick callback holds this, so ticks must end before the members go. Stop is not used here,
// which means that neither the owner nor OnTransitionStop is called during destruction.
TIETransitionEffects::~TIETransitionEffects()
{
    if (FClock)
        FClock->StopTicks();
}

// The timer is made on first need, so an engine that produces frames through CreateFrame works
// without one. Stop and the destructor test FClock directly, because calling this would make a
// clock just to stop it.
TIETransitionClock &TIETransitionEffects::Clock()
{
    if (!FClock)
        FClock = std::make_unique<TIETimerClock>();
    return *FClock;
}

// The handler gets the current frame by reference with the step it shows, after the owner has
// painted it, and at the end of a run that updates on stop also the closing picture with step
// 1024.
void TIETransitionEffects::SetOnPaint(std::function<void(const QImage &, int)> handler)
{
    OnTransitionPaint = std::move(handler);
}

// Returns a number from 0 to range - 1 by scaling a 32-bit draw: the draw 2147483648 with range 10
// gives 5. A range of 0 or less returns 0 without taking a number from the generator, so the
// sequence does not move on.
int TIETransitionEffects::Random(int range)
{
    if (range <= 0)
        return 0;
    // Multiply and shift rather than a library distribution: the same numbers on every platform.
    return int((uint64_t(FRandom()) * uint64_t(range)) >> 32);
}

// The top byte is forced to 255 because the byte blends treat it like a colour channel: mixing 255
// with 255 at any weight from 0 to 1024 gives 255 again, so blended frames stay opaque.
QRgb TIETransitionEffects::Background() const
{
    return BackgroundColor.rgb() | 0xff000000u;
}

// Ends a run before the pictures change under it. Pictures that already have this size and format
// keep their pixels, while the others are replaced by background, so pictures are to be assigned
// after the size is set.
void TIETransitionEffects::SetSize(int width, int height)
{
    Stop();
    // A frame has at least one pixel each way, so every drawing routine has rows to work on.
    FWidth = std::max(1, width);
    FHeight = std::max(1, height);
    for (QImage *picture : {&FCurrentBitmap, &FFromBitmap, &FToBitmap}) {
        if (picture->width() != FWidth || picture->height() != FHeight ||
            picture->format() != QImage::Format_RGB32) {
            *picture = NewFrame(FWidth, FHeight, true);
            picture->fill(Background());
        }
    }
    // The pan and zoom work picture is made ahead on a worker: a motion's first frame would otherwise
    // wait for the first touch of its memory. It is asked for once per size: a motion that sizes the
    // engine again before its first frame takes the picture asked for then, and another picture made
    // meanwhile would only compete with that frame for the memory.
    const QSize size(FWidth, FHeight);
    if (FWorkBitmap.size() != size && FWorkAskedSize != size) {
        // This does not assign FWorkBitmap; PanZoom takes the picture through NewFrame when it
        // draws its first frame at this size.
        codec::PrepareFramePictures(FWidth, FHeight, 1);
        FWorkAskedSize = size;
    }
    // Zero in these two tells PanZoom that no window edges are held yet, so the first frame at the
    // new size starts from its own window instead of edges left by an earlier motion.
    FMinLeft = 0;
    FMaxRight = 0;
}

// Puts the counters and flags back for a new run but leaves the pictures and the clock alone.
// Seeding again with the same number makes a repeated run draw the same random points and boxes.
// FRandomCount has to return to 0 with it, or the random methods would take their first points as
// already drawn.
void TIETransitionEffects::Restart()
{
    FRunning = true;
    FStep = 0;
    FFirstStep = true;
    FRandomCount = 0;
    FFrameCount = 0;
    RandomOrderDrawn = false;
    FRandom.seed(FRandomSeed);
}

// Begins a timed run with the pictures already in place. Calling it during a run starts again from
// step 0 without Stop, so OnTransitionStop is not called for the run that is cut off.
void TIETransitionEffects::Start(bool updateOnStop)
{
    if (Transition == iettNone)
        return;
    // The run being replaced still holds the owner's lock. Releasing it here keeps one LockUpdate
    // per UnlockUpdate, since the lock is taken again below.
    if (FRunning && FOwner)
        FOwner->UnlockUpdate(false);
    FUpdateOnStop = updateOnStop;
    Restart();
    // A 1 x 1 frame, or an outgoing picture whose height differs from the frame, does not start:
    // FRunning is taken back and the owner is not locked. The width is not tested, because
    // NormalizePictures fits it.
    if ((FWidth > 1 || FHeight > 1) && FFromBitmap.height() == FHeight) {
        NormalizePictures();
        if (FOwner)
            FOwner->LockUpdate();
        // The time is taken after the pictures have been converted, so that work does not eat into
        // the duration of the run.
        FStartTick = Clock().NowMs();
        FPausedAt = -1;
        StartTicking();
    } else {
        FRunning = false;
    }
}

// Holding the run stops the ticks and notes the time; going on moves the start forward by the time
// held. Started at 1000, held at 1400 and resumed at 2000, the start becomes 1600 and the elapsed
// time is still 400, so the motion continues without a jump.
void TIETransitionEffects::SetPaused(bool paused)
{
    // A repeated call with the same state is ignored. A second pause would otherwise overwrite
    // FPausedAt, and the time held before it would count as progress.
    if (!FRunning || paused == Paused())
        return;
    if (paused) {
        FPausedAt = Clock().NowMs();
        Clock().StopTicks();
        return;
    }
    // The run goes on from where it was held.
    FStartTick += Clock().NowMs() - FPausedAt;
    FPausedAt = -1;
    StartTicking();
}

void TIETransitionEffects::StartTicking()
{
    // The callback captures this, so the ticks have to be stopped before the engine is destroyed.
    // The clock may call it once more after a stop; TimerTick then sees FRunning cleared and
    // returns.
    Clock().StartTicks(TickInterval, [this] {
        // A tick runs from the event loop, which must not see an exception: a frame that cannot be
        // drawn ends the run as if its time were up.
        try {
            TimerTick();
            return;
        } catch (const std::exception &e) {
            qWarning("Transition %d stopped: %s", int(Transition), e.what());
        } catch (...) {
            qWarning("Transition %d stopped by an unknown exception", int(Transition));
        }
        // Stop calls the owner and the stop handler, which may throw as well. It clears FRunning
        // before those calls, so the run is over even when one of them fails.
        try {
            Stop();
        } catch (...) {
            qWarning("Transition %d: its stop handler failed", int(Transition));
        }
    });
}

// Sets up a run whose frames the caller asks for with CreateFrame. The outgoing picture fixes the
// frame size; an incoming picture of another size is placed at the top left over the background,
// not stretched.
void TIETransitionEffects::PrepareBitmaps(const QImage &fromPicture, const QImage &toPicture)
{
    if (Transition == iettNone)
        return;
    // Restart marks the engine as running, and the Stop inside SetSize clears that mark again
    // while the counters and FFirstStep keep their fresh values. The owner's UnlockUpdate and
    // OnTransitionStop are therefore called during preparation too.
    Restart();
    SetSize(fromPicture.width(), fromPicture.height());
    const QRgb bg = Background();
    // The pictures are set after SetSize, which replaces those that do not fit with plain
    // background.
    FFromBitmap = FramePicture(fromPicture, FWidth, FHeight, bg);
    // A deep copy, so the current frame can be drawn into while the outgoing picture stays whole.
    // RandomBoxes relies on the outgoing picture being there already when the first step asked for
    // is not 0.
    FCurrentBitmap = FFromBitmap.copy();
    FToBitmap = FramePicture(toPicture, FWidth, FHeight, bg);
    // Own pixels, so that drawing never writes into a caller's picture.
    FFromBitmap.detach();
    FToBitmap.detach();
}

void TIETransitionEffects::PreparePanZoom(const QImage &source, int width, int height)
{
    // As preparing the source as both pictures and sizing to the frame would, without copying the
    // source twice: the frames read it through the target.
    Transition = iettPanZoom;
    // Only the address is kept, so the source has to stay alive until the last frame of the motion
    // is drawn. Drawing into it meanwhile changes its cache key and makes PanZoomLevel build its
    // halved copy again.
    FTargetBitmap = &source;
    // As in PrepareBitmaps, the Stop within SetSize turns FRunning off again; FFirstStep stays
    // set, so the first frame is drawn without smoothing.
    Restart();
    SetSize(width, height);
}

// Does nothing unless a run is marked, so a second call has no effect and the owner is unlocked
// once per run. Ticks and flags are settled before anyone outside is called.
void TIETransitionEffects::Stop()
{
    if (!FRunning || Transition == iettNone)
        return;
    if (FClock)
        FClock->StopTicks();
    FRunning = false;
    FPausedAt = -1;
    // The pictures keep their size and memory: the next run at this size draws into them again instead
    // of taking fresh frame-sized memory at every change of frame.
    if (FOwner) {
        FOwner->UnlockUpdate(false);
        if (FUpdateOnStop)
            FOwner->Update();
    }
    // Called last, when no engine state is touched afterwards, so a handler may start the next run
    // from here. TimerTick also returns right after Stop.
    if (OnTransitionStop)
        OnTransitionStop();
}

// Brings the three pictures to RGB32 at exactly FWidth x FHeight. The drawing methods depend on
// it: they walk rows by these sizes and copy whole buffers without checks of their own.
void TIETransitionEffects::NormalizePictures()
{
    const QRgb bg = Background();
    FFromBitmap = FramePicture(FFromBitmap, FWidth, FHeight, bg);
    FToBitmap = FramePicture(FToBitmap, FWidth, FHeight, bg);
    FCurrentBitmap = FramePicture(FCurrentBitmap, FWidth, FHeight, bg);
}

// Draws the step worked out by the previous tick and then derives the next one from the clock, so
// the first tick shows step 0. The time is read after painting: if drawing is slow, the following
// step is larger and the run still ends on time.
void TIETransitionEffects::TimerTick()
{
    if (!FRunning)
        return;
    if (OnTransitionStep)
        OnTransitionStep(FStep);
    ++FFrameCount;
    ComposeStep(false);
    if (FOwner)
        FOwner->PaintFrame(FCurrentBitmap);
    if (OnTransitionPaint)
        OnTransitionPaint(FCurrentBitmap, FStep);

    // A clock that steps back counts as no time passed.
    const int64_t elapsed = std::max<int64_t>(0, Clock().NowMs() - FStartTick);
    // A duration of 0 or less becomes 1, which avoids dividing by zero below; the run then ends on
    // the first tick that sees any time pass.
    const int duration = std::max(1, Duration);
    if (elapsed >= duration) {
        // The closing picture is painted only when the caller asked for an update on stop. Without
        // it the screen keeps the frame drawn above, whose step may lie short of 1024.
        if (FUpdateOnStop) {
            // A transition ends on its incoming picture. The end of a motion is drawn like its other
            // frames and stays on the screen: the view would draw the same end rectangle again, at
            // several times the cost of one frame.
            const bool motion = Transition == iettPanZoom;
            // The tick above drew an earlier step, so the motion is composed once more at 1024,
            // where PanZoom draws the end window without smoothing.
            if (motion) {
                FStep = Unity;
                ComposeStep(false);
            }
            const QImage &last = motion ? FCurrentBitmap : FToBitmap;
            if (FOwner)
                FOwner->PaintFrame(last);
            if (OnTransitionPaint)
                OnTransitionPaint(last, Unity);
            // The closing frame of the motion is on the screen already, so Stop is kept from
            // asking the owner for another update.
            if (motion)
                FUpdateOnStop = false;
        }
        // The transparent slides also end without the owner's update, whatever Start was told; the
        // lock is still released in Stop.
        if (IsTransparentTransition(Transition))
            FUpdateOnStop = false;
        Stop();
        return;
    }

    // The curves are computed in floating point and clamped before they become a step: the log of
    // the first tick is minus infinity and long runs leave the range far behind.
    const double x = double(elapsed) / double(duration);
    double value;
    switch (Timing) {
    // Starts slowly and speeds up: the step is 6 at the start, 82 at half time and about 1003 just
    // before the end. The closing picture in the branch above covers the rest.
    case TIETransitionTiming::Exponential:
        value = std::exp(5 * x - 2.718) / 10 * Unity;
        break;
    // Starts fast and slows down: after a tenth of the time the step is 556 and at half time 886.
    // The first 0.66 percent of the run gives negative values, which the clamps turn into 0, and
    // the end comes to 1028, cut to 1024.
    case TIETransitionTiming::Logarithmic:
        value = (std::log(10 * x) + 2.718) / 5 * Unity;
        break;
    default:
        value = Unity * x;
        break;
    }
    // Converting NaN or a value outside the int range is undefined, so both are dealt with before
    // the cast. The limits of -1 and 1025 lie just outside the valid steps; the clamp to 0 and
    // 1024 follows below.
    auto toStep = [](double v) { return int(Trunc(std::isnan(v) ? 0.0 : std::clamp(v, -1.0, Unity + 1.0))); };
    int step = toStep(value);
    // With a share of 0.25 the step is divided by 0.75: 512 becomes 682, and 768 already gives
    // 1024, so the picture stands still for the last quarter of a linear run. A share of 1 or more
    // is ignored, as it would divide by zero or turn the motion round.
    const double d = PanZoomStationaryFraction;
    if (Transition == iettPanZoom && d > 0 && d < 1)
        step = toStep(step / (1 - d));
    FStep = std::clamp(step, 0, Unity);
    // Cleared after a frame has been drawn, so the frame of step 0 still saw it set.
    FFirstStep = false;
}

// Turns a percentage into a step: 50 gives 512, and 33 gives 337.92, rounded to 338. NaN counts as
// 0, and the limits of -1 and 101 keep huge values out of the conversion to int; CreateFrameAtStep
// then clamps to 0 and 1024.
void TIETransitionEffects::CreateFrame(QImage &bitmap, double percent)
{
    const double step = std::isnan(percent) ? 0.0 : std::clamp(percent, -1.0, 101.0) * Unity / 100;
    CreateFrameAtStep(bitmap, int(Round(step)));
}

// Steps are to be asked for in rising order after a prepare call. Wipes, corner slides and random
// methods add incoming pixels to the previous frame, so a smaller step would still show what a
// larger one drew; step 0 starts those afresh.
void TIETransitionEffects::CreateFrameAtStep(QImage &bitmap, int step)
{
    // The frame is handed out by sharing the current frame's pixels instead of copying them. A caller
    // that passes the previous frame back releases it here, so the next frame is composed in place;
    // one that keeps a frame gets its own copy once the engine writes again (implicit sharing).
    if (!bitmap.isNull() && bitmap.constBits() == std::as_const(FCurrentBitmap).constBits())
        bitmap = QImage();
    FStep = std::clamp(step, 0, Unity);
    ++FFrameCount;
    ComposeStep(true);
    // Shares the pixels, so no frame is copied here. The next write into FCurrentBitmap makes a
    // private copy if the caller still holds this one.
    bitmap = FCurrentBitmap;
    FFirstStep = false;
}

// Composes the step already held in FStep and copies it to the top left of the canvas. It changes
// neither FStep nor FFirstStep, so the next step has to come from the timer or CreateFrameAtStep.
void TIETransitionEffects::DrawStep(QImage &canvas, bool offline)
{
    ComposeStep(offline);
    CopyWhole(canvas, FCurrentBitmap);
}

// The one place where a step becomes pixels: it makes sure the pictures fit, picks the drawing
// method by type and leaves the result in FCurrentBitmap. The timer, the frame requests and
// DrawStep all pass through here.
void TIETransitionEffects::ComposeStep(bool offline)
{
    // The row tables of the original picture store are not needed: QImage rows stay put, and every
    // method writes into the current frame directly.
    (void)offline;
    // The pictures may have been replaced since the size was set. The test is repeated at each
    // frame because the methods below use row addresses and plain memory copies that depend on
    // equal sizes and formats.
    if (FFromBitmap.size() != QSize(FWidth, FHeight) || FToBitmap.size() != QSize(FWidth, FHeight) ||
        FCurrentBitmap.size() != QSize(FWidth, FHeight) || FCurrentBitmap.format() != QImage::Format_RGB32 ||
        FFromBitmap.format() != QImage::Format_RGB32 || FToBitmap.format() != QImage::Format_RGB32)
        NormalizePictures();
    const int p = FStep;
    if (Transition == iettNone) {
        // Nothing is drawn.
    } else if (IsEngineTransition(Transition)) {
        DrawOwnTransition(p);
    } else if (Transition == iettPanZoom) {
        PanZoom(p);
    } else {
        // Routines draw over what the frame holds, so a run begins with the outgoing picture.
        // FFirstStep covers a caller whose first request is a middle step and who never asks for
        // step 0.
        if (p == 0 || FFirstStep) {
            CopyFrom();
            RandomOrderDrawn = false;
        }
        // At step 0 the copied outgoing picture is the whole frame.
        if (p >= 1)
            DrawTransitionFrame(Transition, FCurrentBitmap, FFromBitmap, p, QRect(0, 0, FWidth, FHeight),
                                FToBitmap);
    }
    // The owner gets the composed frame before it is painted or handed to the caller, for each
    // type, iettNone included.
    if (FOwner)
        FOwner->DrawCanvas(FCurrentBitmap, QRect(0, 0, FWidth, FHeight));
}

// Looks up the routine of the type and calls it with both pictures, the canvas and the progress.
// Engine types are refused here only if the table has no routine for them; ComposeStep does not
// send them this way.
void TIETransitionEffects::DrawTransitionFrame(TIETransitionType type, QImage &canvas,
                                               const QImage &fromPicture, int step, const QRect &rect,
                                               const QImage &toPicture)
{
    const TIETransitionRoutine routine = TransitionRoutine(type);
    if (!routine)
        throw EIEException(QStringLiteral("Unknown Transition!"));
    // Whole percent for routines that work in such steps: 512 gives 50, 5 gives 0 and 1023 gives
    // 100. The exact step is passed along as well, so a routine needing finer progress can use
    // that.
    const int percent = int(Round(step / 1024.0 * 100));
    // The frame holds references to the pictures and to this engine, so it is valid during the
    // call and must not be kept. The flag is true for odd type numbers: 31 sets it and 32 does
    // not, which ties it to the numbering of the enum.
    const TIETransitionFrame frame{canvas, fromPicture,     toPicture, percent,
                                   rect,   (type % 2) == 1, step,      *this};
    routine(frame);
}

// One copy of the whole buffer instead of row by row. It needs equal size, format and row length
// in both pictures, which ComposeStep has made sure of. The call to bits() first gives the frame
// its own memory if a caller still shares it.
void TIETransitionEffects::CopyFrom()
{
    std::memcpy(FCurrentBitmap.bits(), FFromBitmap.constBits(), size_t(FCurrentBitmap.sizeInBytes()));
}

void TIETransitionEffects::CopyTo()
{
    std::memcpy(FCurrentBitmap.bits(), FToBitmap.constBits(), size_t(FCurrentBitmap.sizeInBytes()));
}

// One row of background pixels, kept between frames and built again when the width or colour
// changes. Testing the first pixel is enough, since the whole row holds one colour. The reference
// is good until a later call rebuilds the row.
const std::vector<QRgb> &TIETransitionEffects::BackgroundRow()
{
    const QRgb bg = Background();
    if (FBackgroundRow.size() != size_t(FWidth) || (FWidth > 0 && FBackgroundRow[0] != bg))
        FBackgroundRow.assign(size_t(FWidth), bg);
    return FBackgroundRow;
}

// ---------------------------------------------------------------------------------------------------
// The engine's own transitions

namespace {

// The writable form detaches a shared picture, which costs a full copy. Pictures that are just
// read are therefore passed through std::as_const to reach the overload below.
inline uchar *RowOf(QImage &image, int y)
{
    return image.scanLine(y);
}

inline const uchar *RowOf(const QImage &image, int y)
{
    return image.constScanLine(y);
}

} // namespace

// Draws the engine's own types. The two ends are settled first, so the methods behind the switch
// see steps from 1 to 1023, except that the fade in also gets 0 and the fade out also gets 1024,
// where both show plain background.
void TIETransitionEffects::DrawOwnTransition(int p)
{
    // Both ends are the pictures themselves: no edge line, spine, shade or random gap is left over at
    // progress 0 or at the end (the plain fades start or end at the background colour instead).
    if (p <= 0 && Transition != iettFadeIn) {
        CopyFrom();
        return;
    }
    if (p >= Unity && Transition != iettFadeOut) {
        CopyTo();
        return;
    }
    switch (Transition) {
    case iettCrossDissolve:
        CrossFade(p);
        break;
    case iettFadeOut:
        FadeOut(p);
        break;
    case iettFadeIn:
        FadeIn(p);
        break;
    case iettFadeOutIn:
        // Each half runs through a whole fade at double speed: step 256 fades out by 512, step 512
        // is the bare background and step 768 fades in by 512.
        if (p < 512)
            FadeOut(2 * p);
        else
            FadeIn(2 * p - Unity);
        break;
    case iettLeftRight1:
    case iettLeftRight2:
    case iettRightLeft1:
    case iettRightLeft2:
    case iettUpDown1:
    case iettUpDown2:
    case iettDownUp1:
    case iettDownUp2:
        StraightWipe(p);
        break;
    case iettFromUpLeft:
    case iettFromUpRight:
    case iettFromBottomLeft:
    case iettFromBottomRight:
        CornerSlide(p);
        break;
    case iettMoveLeftRight1:
    case iettMoveLeftRight2:
    case iettMoveRightLeft1:
    case iettMoveRightLeft2:
    case iettMoveUpDown1:
    case iettMoveUpDown2:
    case iettMoveDownUp1:
    case iettMoveDownUp2:
        Push(p);
        break;
    case iettRandomPoints:
        RandomPoints(p);
        break;
    case iettRandomBoxes:
        RandomBoxes(p);
        break;
    case iettCenter1:
    case iettCenter2:
    case iettCenterZoom1:
    case iettCenterZoom2:
        CenterWipe(p);
        break;
    case iettPageFlip:
    case iettReversePageFlip:
        PageFlip(p);
        break;
    case iettPageFlip2:
    case iettReversePageFlip2:
        PageFlip3D(p);
        break;
    case iettSoftWipeFromLeft:
    case iettSoftWipeFromRight:
    case iettSoftWipeFromTop:
    case iettSoftWipeFromBottom:
        SoftWipe(p);
        break;
    // Both families of cube rotations, flat and 3D, end up here; CubeRotate tells them apart by
    // the type.
    default:
        CubeRotate(p);
        break;
    }
}

// Mixes both pictures afresh at every step, so the result does not depend on the previous frame.
// At step 256 a byte of 200 going to 100 becomes (200 x 768 + 100 x 256) >> 10 = 175.
void TIETransitionEffects::CrossFade(int p)
{
    for (int y = 0; y < FHeight; ++y)
        BlendBytes(RowOf(FCurrentBitmap, y), RowOf(std::as_const(FFromBitmap), y),
                   RowOf(std::as_const(FToBitmap), y), qsizetype(FWidth) * 4, p);
}

// A cross fade towards the background: p is the weight of the background row, which is used again
// for every line of the frame.
void TIETransitionEffects::FadeOut(int p)
{
    const auto *bg = reinterpret_cast<const uchar *>(BackgroundRow().data());
    for (int y = 0; y < FHeight; ++y)
        BlendBytes(RowOf(FCurrentBitmap, y), RowOf(std::as_const(FFromBitmap), y), bg, qsizetype(FWidth) * 4,
                   p);
}

// The reverse of FadeOut: the background comes first in the blend, so p is the weight of the
// incoming picture.
void TIETransitionEffects::FadeIn(int p)
{
    const auto *bg = reinterpret_cast<const uchar *>(BackgroundRow().data());
    for (int y = 0; y < FHeight; ++y)
        BlendBytes(RowOf(FCurrentBitmap, y), bg, RowOf(std::as_const(FToBitmap), y), qsizetype(FWidth) * 4,
                   p);
}

// Copies the part of the incoming picture uncovered so far over the previous frame; the rest is
// the outgoing picture copied at the first step. An edge line from the last frame disappears
// because the wider band or the new line covers it, which works as long as steps do not go back.
void TIETransitionEffects::StraightWipe(int p)
{
    const int W = FWidth, H = FHeight;
    if (FFirstStep)
        CopyFrom();
    QRect band;
    int edge; // first line of the outgoing side of the moving edge
    bool vertical = true;
    switch (Transition) {
    case iettLeftRight1:
    case iettLeftRight2:
        // At step 512 a width of 1920 gives columns 0 to 959, and the edge is then column 960, the
        // first one still showing the outgoing picture.
        band = QRect(0, 0, (p * W) >> 10, H);
        edge = band.width();
        break;
    case iettRightLeft1:
    case iettRightLeft2: {
        // Seen from the right, the band begins at x and the last outgoing column is x - 1. Start
        // and width are rounded separately.
        const int x = int(Round(W * double(Unity - p) / Unity));
        band = QRect(x, 0, int(Round(p * double(W) / Unity)), H);
        edge = x - 1;
        break;
    }
    case iettUpDown1:
    case iettUpDown2:
        band = QRect(0, 0, W, int(Round(p * double(H) / Unity)));
        edge = band.height();
        vertical = false;
        break;
    default: {
        const int y = int(Round(H * double(Unity - p) / Unity));
        band = QRect(0, y, W, int(Round(p * double(H) / Unity)));
        edge = y - 1;
        vertical = false;
        break;
    }
    }
    // The two rounded values can add up past the frame (3 pixels at one half: 2 + 2); the copy clips.
    CopyRect(FCurrentBitmap, band.topLeft(), FToBitmap, band);
    // The types with an edge line have even numbers in the enum (6, 8, 10 and 12), so this test
    // depends on the numbering.
    if (Transition % 2 == 0) {
        // The edge line lies on the outgoing side of the edge: red and 1 pixel, or grey and 2.
        const int thickness = AlternativeTransitions ? 2 : 1;
        const QRgb colour = AlternativeTransitions ? qRgb(128, 128, 128) : qRgb(255, 0, 0);
        const bool forward = Transition == iettLeftRight2 || Transition == iettUpDown2;
        // Moving forward the line starts at the edge and grows away from the band. Moving back it
        // has to end at the edge: with edge 99 and 2 pixels it covers 98 and 99. Near the border
        // part of it may lie outside the frame, where FillRect clips it.
        const int first = forward ? edge : edge - thickness + 1;
        FillRect(FCurrentBitmap, vertical ? QRect(first, 0, thickness, H) : QRect(0, first, W, thickness),
                 colour);
    }
}

// Moves the whole incoming picture in from outside one corner. At step 768 in a 1920 x 1080 frame
// it is still 480 columns and 270 rows away from its place. The visible part covers that of
// earlier steps, so the outgoing picture is copied once, at the first step.
void TIETransitionEffects::CornerSlide(int p)
{
    if (FFirstStep)
        CopyFrom();
    const int dx = ((Unity - p) * FWidth) >> 10;
    const int dy = ((Unity - p) * FHeight) >> 10;
    QPoint offset;
    switch (Transition) {
    case iettFromUpLeft:
        offset = QPoint(-dx, -dy);
        break;
    case iettFromUpRight:
        offset = QPoint(dx, -dy);
        break;
    case iettFromBottomLeft:
        offset = QPoint(-dx, dy);
        break;
    default:
        offset = QPoint(dx, dy);
        break;
    }
    CopyRect(FCurrentBitmap, offset, FToBitmap, FToBitmap.rect());
}

// Cuts the frame at c and fills the two sides from the two pictures. Together the copies cover the
// whole frame, so nothing of the previous frame is needed. The variants differ in which picture
// moves and which stays where it is.
void TIETransitionEffects::Push(int p)
{
    const int W = FWidth, H = FHeight;
    const QImage &F = FFromBitmap;
    const QImage &T = FToBitmap;
    QImage &C = FCurrentBitmap;
    switch (Transition) {
    // Both pictures move as one strip: at step 256 and width 1000, c is 250, the incoming columns
    // 750 to 999 land at 0 and the outgoing columns 0 to 749 at 250.
    case iettMoveLeftRight1: {
        const int c = (p * W) >> 10;
        CopyRect(C, QPoint(0, 0), T, QRect(W - c, 0, c, H));
        CopyRect(C, QPoint(c, 0), F, QRect(0, 0, W - c, H));
        break;
    }
    // The incoming picture stays in its place and is uncovered while the outgoing one slides off
    // to the right.
    case iettMoveLeftRight2: {
        const int c = (p * W) >> 10;
        CopyRect(C, QPoint(0, 0), T, QRect(0, 0, c, H));
        CopyRect(C, QPoint(c, 0), F, QRect(0, 0, W - c, H));
        break;
    }
    // Here c counts down with the progress, as it is the width left to the outgoing picture; both
    // pictures move to the left.
    case iettMoveRightLeft1: {
        const int c = ((Unity - p) * W) >> 10;
        CopyRect(C, QPoint(0, 0), F, QRect(W - c, 0, c, H));
        CopyRect(C, QPoint(c, 0), T, QRect(0, 0, W - c, H));
        break;
    }
    // The outgoing picture keeps its place and the incoming one slides in over it from the right.
    case iettMoveRightLeft2: {
        const int c = ((Unity - p) * W) >> 10;
        CopyRect(C, QPoint(0, 0), F, QRect(0, 0, c, H));
        CopyRect(C, QPoint(c, 0), T, QRect(0, 0, W - c, H));
        break;
    }
    case iettMoveUpDown1: {
        const int c = (p * H) >> 10;
        CopyRect(C, QPoint(0, 0), T, QRect(0, H - c, W, c));
        CopyRect(C, QPoint(0, c), F, QRect(0, 0, W, H - c));
        break;
    }
    // The vertical form of uncovering: the incoming rows stay in place and the outgoing picture
    // slides off downwards.
    case iettMoveUpDown2: {
        const int c = (p * H) >> 10;
        CopyRect(C, QPoint(0, 0), T, QRect(0, 0, W, c));
        CopyRect(C, QPoint(0, c), F, QRect(0, 0, W, H - c));
        break;
    }
    case iettMoveDownUp1: {
        const int c = ((Unity - p) * H) >> 10;
        CopyRect(C, QPoint(0, 0), F, QRect(0, H - c, W, c));
        CopyRect(C, QPoint(0, c), T, QRect(0, 0, W, H - c));
        break;
    }
    // The outgoing picture slides off at the top, its lowest c rows landing at row 0, and uncovers
    // incoming rows that are already in place.
    default: {
        const int c = ((Unity - p) * H) >> 10;
        CopyRect(C, QPoint(0, 0), F, QRect(0, H - c, W, c));
        CopyRect(C, QPoint(0, c), T, QRect(0, c, W, H - c));
        break;
    }
    }
}

// Copies randomly placed pixels of the incoming picture into every row, adding to those of earlier
// frames. FRandomCount holds how many points per row have been drawn, so a frame draws just the
// difference.
void TIETransitionEffects::RandomPoints(int p)
{
    const int W = FWidth, H = FHeight;
    if (FFirstStep)
        CopyFrom();
    // Points per row, growing with the square of the progress: a width of 1920 gets 2731 by step
    // 512 and about 10900 near the end. Points may fall on the same pixel, so some stay uncovered
    // even then; DrawOwnTransition fills them at step 1024 with the incoming picture.
    const int n = int(Round(p * double(W) * (p / 180.0) / Unity));
    // In the alternative look a point becomes a run of up to 6 pixels.
    const int extra = AlternativeTransitions ? 5 : 0;
    if (n > FRandomCount) {
        // Hundreds of thousands of points a frame: drawn from a small generator seeded once per frame
        // from the engine's, so that the same run still renders the same frames.
        uint64_t state = (uint64_t(FRandom()) << 32 | FRandom()) | 1u;
        // A xorshift generator, which would stay at 0 for good if it ever held 0; the lowest bit
        // set in the seed above rules that out. The upper 32 bits of the product are scaled to a
        // column from 0 to W - 1 by multiply and shift, as in Random.
        auto random = [&state, W] {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            return int(((state * 0x2545F4914F6CDD1DULL) >> 32) * uint64_t(W) >> 32);
        };
        // With points on most cache lines of a row, the rows a little further down are fetched while
        // this one is drawn: the points fall in random order, which the processor cannot foresee.
        constexpr int ahead = 2;
        // True from one new point per 32 pixels on: at a width of 1920 that takes 60 new points in
        // the frame.
        const bool prefetch = (n - FRandomCount) * 32 >= W;
        for (int y = 0; y < H; ++y) {
            auto *c = reinterpret_cast<QRgb *>(RowOf(FCurrentBitmap, y));
            const auto *t = reinterpret_cast<const QRgb *>(RowOf(std::as_const(FToBitmap), y));
            if (prefetch && y + ahead < H) {
                const uchar *nextC = std::as_const(FCurrentBitmap).constScanLine(y + ahead);
                const uchar *nextT = RowOf(std::as_const(FToBitmap), y + ahead);
                // Steps of 64 bytes, or 16 pixels, touch each cache line of that size once. The
                // last argument of the prefetch announces a write to the frame and a read from the
                // incoming picture.
                for (qsizetype i = 0; i < qsizetype(W) * 4; i += 64) {
                    __builtin_prefetch(nextC + i, 1);
                    __builtin_prefetch(nextT + i, 0);
                }
            }
            for (int k = FRandomCount; k < n; ++k) {
                const int x = random();
                // A run starting near the right border stops at the last column, so it cannot
                // spill into the next row.
                const int last = std::min(W - 1, x + extra);
                for (int i = x; i <= last; ++i)
                    c[i] = t[i];
            }
        }
    }
    // The count does not fall, so a smaller step draws nothing and does not cause points to be
    // drawn again later.
    FRandomCount = std::max(FRandomCount, n);
}

// Works like RandomPoints, with square blocks spread over the whole frame. It makes no copy of the
// outgoing picture itself: the frame has to hold it already, from step 0 or from PrepareBitmaps.
void TIETransitionEffects::RandomBoxes(int p)
{
    const int W = FWidth, H = FHeight;
    const int s = AlternativeTransitions ? 16 : 8;
    // The number of blocks that would tile the frame: 32400 for 1920 x 1080 at 8 pixels. By step
    // 512 the formula below asks for 46080 blocks in total, more than would tile the frame,
    // because many land on places already taken.
    const double boxes = double((int64_t(W) * H) / (s * s));
    const int n = int(Round(p * boxes * (p / 180.0) / Unity));
    for (int k = FRandomCount; k < n; ++k) {
        // Positions lie on a grid of 8 pixels in both looks, so 1917 becomes 1912 and the 16-pixel
        // blocks may overlap by half. Blocks reaching over the right or bottom border are clipped
        // by CopyRect.
        const int x = Random(W) / 8 * 8;
        const int y = Random(H) / 8 * 8;
        CopyRect(FCurrentBitmap, QPoint(x, y), FToBitmap, QRect(x, y, s, s));
    }
    FRandomCount = std::max(FRandomCount, n);
}

// Handles the four transitions around a rectangle in the middle. The growing ones build on the
// previous frame; the shrinking ones lay down the incoming picture every time, because each frame
// has to uncover pixels that the last one still showed.
void TIETransitionEffects::CenterWipe(int p)
{
    const int W = FWidth, H = FHeight;
    const int hw = W / 2, hh = H / 2;
    // The frame scaled by q / 1024 about its middle: for 1920 x 1080 and q = 512 this is 960 x 540
    // at (480, 270).
    auto centred = [&](int q) {
        return QRect(hw - ((q * hw) >> 10), hh - ((q * hh) >> 10), (q * W) >> 10, (q * H) >> 10);
    };
    switch (Transition) {
    // The incoming picture keeps its place and its size, and the rectangle is a growing hole
    // through which it is seen.
    case iettCenter1: {
        if (FFirstStep)
            CopyFrom();
        const QRect r = centred(p);
        CopyRect(FCurrentBitmap, r.topLeft(), FToBitmap, r);
        break;
    }
    case iettCenter2: {
        CopyTo();
        const QRect r = centred(Unity - p);
        CopyRect(FCurrentBitmap, r.topLeft(), FFromBitmap, r);
        break;
    }
    // Here the whole incoming picture is squeezed into the rectangle, so it grows with it.
    case iettCenterZoom1:
        if (FFirstStep)
            CopyFrom();
        StretchDraw(FCurrentBitmap, centred(p), FToBitmap, FToBitmap.rect());
        break;
    default:
        CopyTo();
        StretchDraw(FCurrentBitmap, centred(Unity - p), FFromBitmap, FFromBitmap.rect());
        break;
    }
}

// Mixes the background into a band of the finished frame. The weight k belongs to the pixels
// there, so 1024 leaves them alone and 512 is an even mix. Bands with no width, or reaching
// outside, are expected from PageShade and are cut by the intersection. Calling it twice on the
// same pixels shades them twice.
void TIETransitionEffects::ShadeBand(const QRect &band, int k)
{
    const QRect r = band.intersected(FCurrentBitmap.rect());
    if (r.isEmpty() || k >= Unity)
        return;
    const auto *bg = reinterpret_cast<const uchar *>(BackgroundRow().data());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uchar *row = RowOf(FCurrentBitmap, y) + qsizetype(r.left()) * 4;
        BlendBytes(row, bg, row, qsizetype(r.width()) * 4, k);
    }
}

// Shades the half of the flip that is in motion and draws the page's outer edge as a black line.
// The line comes last because the band may include its column, and shading would wash it out.
void TIETransitionEffects::PageShade(int edge, int p, bool inward)
{
    const int W = FWidth, H = FHeight;
    // Weight of the picture in the shade: 512 at either end of the flip, 768 at steps 256 and 768,
    // and 1024, no shade at all, in the middle.
    const int k = std::min(Unity, p < 512 ? p + 512 : 1536 - p);
    QRect band;
    // For the forward flip the band lies left of the edge in the second half and right of it
    // before; the reverse flip mirrors this. It covers everything from the edge to the border, not
    // just the turning page.
    if (inward)
        band = p >= 512 ? QRect(0, 0, edge, H) : QRect(edge + 1, 0, W - edge - 1, H);
    else
        band = p >= 512 ? QRect(edge, 0, W - edge, H) : QRect(0, 0, edge + 1, H);
    ShadeBand(band, k);
    FillRect(FCurrentBitmap, QRect(edge, 0, 1, H), qRgb(0, 0, 0));
}

// A flat page turn by squeezing: in the first half one outgoing page narrows to the spine in the
// middle, in the second the incoming page on the other side widens from it. The moving page's
// outer edge is kept in e for the shade.
void TIETransitionEffects::PageFlip(int p)
{
    const int W = FWidth, H = FHeight;
    const int half = W / 2;
    QImage &C = FCurrentBitmap;
    const QImage &F = FFromBitmap;
    const QImage &T = FToBitmap;
    if (FFirstStep)
        CopyFrom();
    int e;
    if (Transition == iettPageFlip) {
        // The right half is laid down again at every step, since the last frame left a wider page
        // and its shade there.
        CopyRect(C, QPoint(half, 0), T, QRect(half, 0, W - half, H));
        if (p > 512) {
            const int n = MulDiv(W, p - 512, 512);
            // The shade of the last frame lies on this half and would add up, so it is restored
            // first. The alternative look draws no shade, and the outgoing page from the first
            // step is still there.
            if (!AlternativeTransitions)
                CopyRect(C, QPoint(0, 0), F, QRect(0, 0, half, H));
            // At step 768 and width 1920, n is 960 and b is 480, so the incoming left page is
            // squeezed into columns 480 to 959 and its edge stands at 480.
            const int b = n / 2;
            StretchDraw(C, QRect(half - b, 0, b, H), T, QRect(0, 0, half, H));
            e = half - b;
        } else {
            // At step 256 and width 1920 the outgoing right page is squeezed into 480 columns
            // beside the spine, so its edge stands at 1440. At step 512 the width is 0 and
            // StretchDraw draws nothing.
            const int b = MulDiv(W, 512 - p, 1024);
            StretchDraw(C, QRect(half, 0, b, H), F, QRect(half, 0, W - half, H));
            e = half + b;
        }
    } else {
        CopyRect(C, QPoint(0, 0), T, QRect(0, 0, half, H));
        if (p > 512) {
            const int n = MulDiv(W, p - 512, 512);
            CopyRect(C, QPoint(half, 0), F, QRect(half, 0, W - half, H));
            const int b = n / 2;
            StretchDraw(C, QRect(half, 0, b, H), T, QRect(half, 0, W - half, H));
            e = half + b;
        } else {
            // In the reverse flip the left page narrows towards the spine, so its edge moves right
            // from 0: at step 256 and width 1920 it stands at 480.
            e = MulDiv(W, p, 1024);
            StretchDraw(C, QRect(e, 0, half - e, H), F, QRect(0, 0, half, H));
        }
    }
    if (!AlternativeTransitions)
        PageShade(e, p, Transition == iettPageFlip);
}

// The page turn of PageFlip with perspective: both open pages lean back and the turning page
// swings over them. Every pixel is written at each step, by the side strips, the pages or their
// column fill, so no outgoing copy is needed.
void TIETransitionEffects::PageFlip3D(int p)
{
    const int W = FWidth, H = FHeight;
    QImage &C = FCurrentBitmap;
    const QImage &F = FFromBitmap;
    const QImage &T = FToBitmap;
    // Distance from the nearer end of the flip, at most 512 in the middle. The tilt depends on it,
    // so it opens and closes evenly and vanishes at both ends, where the pages meet the flat
    // pictures.
    const int q = p > 512 ? Unity - p : p;
    // How far the spine is set in at the top and bottom: for a height of 1080 it is 108 in the
    // middle of the flip. Half of it, ha, is the inset of the outer edges.
    const int a = MulDiv(H, q, 5120);
    const int ha = a / 2;
    const int half = W / 2;
    const QRect left(0, 0, half, H);
    const QRect right(half, 0, W - half, H);
    // The two pages lying open fill the rest of their columns with the background; the strips
    // beside them are filled here.
    TProjectiveOptions open;
    open.Fill = TProjectiveFill::Columns;
    open.Background = Background();
    FillRect(C, QRect(0, 0, ha, H), Background());
    FillRect(C, QRect(W - ha, 0, ha, H), Background());
    // The turning page stands taller than the open page it lies over (its outer edge spans the whole
    // height), so the open page is drawn only beside it and the turning page fills the rest of its own
    // columns: no pixel is drawn twice.
    TProjectiveOptions leftOpen = open, rightOpen = open;
    int e;
    if (Transition == iettPageFlip2) {
        // Reach of the turning page from the spine: 480 of 1920 columns at steps 256 and 768, 0 in
        // the middle. Its top rises by a over d columns, the open page's by a - ha over half - ha.
        // With a about 2 ha, the turning page is the steeper one while d is at most twice half -
        // ha, which is the test below.
        const int d = p > 512 ? MulDiv(W, p - 512, 512) / 2 : MulDiv(W, 512 - p, 1024);
        // Taller where its top falls to 0 no later than the open page's to ha: d <= 2 (half - ha).
        if (d <= 2 * (half - ha)) {
            // Stops the open page one column short of the turning page's outer edge. When the test
            // fails, the full column range stays and the turning page is drawn over part of the
            // open page.
            if (p > 512)
                leftOpen.LastColumn = half - d - 1;
            else
                rightOpen.FirstColumn = half + d;
        }
        // The corners name borders between pixels, so the left page ends at half exactly where the
        // right one begins. The open pages are drawn before the turning page, which has to lie on
        // top.
        ProjectiveDraw(C, F, left, {QPoint(ha, ha), QPoint(half, a), QPoint(half, H - a), QPoint(ha, H - ha)},
                       leftOpen);
        ProjectiveDraw(C, T, right,
                       {QPoint(half, a), QPoint(W - ha, ha), QPoint(W - ha, H - ha), QPoint(half, H - a)},
                       rightOpen);
        if (p > 512) {
            ProjectiveDraw(C, T, left,
                           {QPoint(half - d, 0), QPoint(half, a), QPoint(half, H - a), QPoint(half - d, H)},
                           open);
            e = half - d;
        } else {
            ProjectiveDraw(C, F, right,
                           {QPoint(half, a), QPoint(half + d, 0), QPoint(half + d, H), QPoint(half, H - a)},
                           open);
            e = half + d;
        }
    } else {
        // The reverse flip needs d in the second half only; before that the edge comes straight
        // from the progress, running from 0 to the middle.
        const int d = p > 512 ? MulDiv(W, p - 512, 512) / 2 : 0;
        e = p > 512 ? half + d : MulDiv(W, p, 1024);
        // Both pages reach the full height at their outer edges: the turning one is taller where its
        // outer edge lies nearer the spine.
        if (p > 512 && half + d <= W - ha)
            rightOpen.FirstColumn = half + d;
        else if (p <= 512 && e >= ha)
            leftOpen.LastColumn = e - 1;
        ProjectiveDraw(C, T, left, {QPoint(ha, 0), QPoint(half, a), QPoint(half, H - a), QPoint(ha, H)},
                       leftOpen);
        ProjectiveDraw(C, F, right,
                       {QPoint(half, a), QPoint(W - ha, 0), QPoint(W - ha, H), QPoint(half, H - a)},
                       rightOpen);
        if (p > 512)
            ProjectiveDraw(C, T, right,
                           {QPoint(half, a), QPoint(half + d, 0), QPoint(half + d, H), QPoint(half, H - a)},
                           open);
        else
            ProjectiveDraw(C, F, left, {QPoint(e, 0), QPoint(half, a), QPoint(half, H - a), QPoint(e, H)},
                           open);
    }
    // The shade goes over the finished pages, and unlike in PageFlip both looks get it.
    PageShade(e, p, Transition == iettPageFlip2);
    // A faint line in the background colour marks the spine; its opacity rises from nothing to
    // about half in the middle of the flip.
    if (!AlternativeTransitions)
        AlphaFillRect(C, QRect(half, 0, 1, H), Background(), MulDiv(q, 255, 1024));
}

// Shows two neighbouring faces of a turning cube, which meet at the line s. The flat kind squeezes
// the pictures into plain rectangles, while the 3D kind makes each face shorter towards its outer
// edge. The faces cover the whole frame, so nothing is kept from the previous one.
void TIETransitionEffects::CubeRotate(int p)
{
    const int W = FWidth, H = FHeight;
    QImage &C = FCurrentBitmap;
    const QImage &F = FFromBitmap;
    const QImage &T = FToBitmap;
    // A share of a dimension goes through the longer side of the frame.
    const int widthShare = W < H ? MulDiv(MulDiv(H, p, 1024), W, H) : MulDiv(W, p, 1024);
    // Both shares are derived from the longer side: for 1920 x 1080 at step 512 the width share is
    // 960, and the height share follows as 960 x 1080 / 1920 = 540.
    const int heightShare = W < H ? MulDiv(H, p, 1024) : MulDiv(MulDiv(W, p, 1024), H, W);
    const bool flat = Transition <= iettCubeRotateFromBottom;
    // Gives 0 to 3 for left, right, top and bottom, provided that each family's four enum values
    // stay together in this order.
    const int kind = flat ? Transition - iettCubeRotateFromLeft : Transition - iettCubeRotateFromLeft2;
    // Where the faces meet, counted from the left or top. From the left or top it runs away from 0
    // as the incoming face grows; from the right or bottom it starts at the far side and comes
    // back.
    int s;
    switch (kind) {
    case 0:
        s = widthShare;
        break;
    case 1:
        s = W - widthShare;
        break;
    case 2:
        s = heightShare;
        break;
    default:
        s = H - heightShare;
        break;
    }
    const bool horizontal = kind < 2;
    // Faces: the first part runs up to s, the second from s on.
    const QRect first = horizontal ? QRect(0, 0, s, H) : QRect(0, 0, W, s);
    const QRect second = horizontal ? QRect(s, 0, W - s, H) : QRect(0, s, W, H - s);
    const bool incomingFirst = kind == 0 || kind == 2;
    // Unless in the alternative look both faces are shaded, as they are drawn.
    const bool shaded = !AlternativeTransitions;
    // Share of its own colour that a face keeps, the rest being background. At step 256 the
    // incoming face has 513 and the outgoing one is capped at 1024; at step 512 both have 769. The
    // incoming face reaches full brightness at about three quarters of the run.
    const int kIn = shaded ? std::min<int>(Unity, int(Round(p + 256 + 2.0 / 3))) : Unity;
    const int kOut = shaded ? std::min<int>(Unity, int(Round(Unity - p + 256 + 2.0 / 3))) : Unity;
    const int k1 = incomingFirst ? kIn : kOut;
    const int k2 = incomingFirst ? kOut : kIn;
    const QRgb bg = Background();
    // The corners are built from left + width because QRect::right() is one less. The two faces
    // then share the line s exactly, without a gap or an overlap.
    auto face = [&](const QImage &picture, const QRect &part, int k) {
        ProjectiveDraw(C, picture, picture.rect(),
                       {part.topLeft(), QPoint(part.left() + part.width(), part.top()),
                        QPoint(part.left() + part.width(), part.top() + part.height()),
                        QPoint(part.left(), part.top() + part.height())},
                       k, bg);
    };
    if (flat) {
        face(incomingFirst ? T : F, first, k1);
        face(incomingFirst ? F : T, second, k2);
    } else {
        // The two faces side by side fill the rest of their columns (rows) with the background.
        const int dim = horizontal ? H : W;
        // Inset of each face's outer edge, at most a quarter of the side. For a height of 1080
        // both are 135 at step 512; the incoming one shrinks to 0 while the outgoing one grows
        // from 0, so both ends of the run show a flat picture.
        const int iIn = MulDiv(dim, Unity - p, 4096);
        const int iOut = MulDiv(dim, p, 4096);
        const int i1 = incomingFirst ? iIn : iOut;
        const int i2 = incomingFirst ? iOut : iIn;
        const QImage &P1 = incomingFirst ? T : F;
        const QImage &P2 = incomingFirst ? F : T;
        TProjectiveOptions face1, face2;
        face1.Fill = face2.Fill = horizontal ? TProjectiveFill::Columns : TProjectiveFill::Rows;
        face1.Background = face2.Background = bg;
        face1.ShadeColour = face2.ShadeColour = bg;
        face1.ShadeWeight = k1;
        face2.ShadeWeight = k2;
        if (horizontal) {
            // Both faces have the full height at s and the inset at the frame's border, which
            // makes the shared edge look nearest. The sides are vertical, matching the column fill
            // chosen above.
            ProjectiveDraw(C, P1, P1.rect(), {QPoint(0, i1), QPoint(s, 0), QPoint(s, H), QPoint(0, H - i1)},
                           face1);
            ProjectiveDraw(C, P2, P2.rect(), {QPoint(s, 0), QPoint(W, i2), QPoint(W, H - i2), QPoint(s, H)},
                           face2);
        } else {
            // The same faces laid on their side: the full width at s, the inset at the top and
            // bottom borders, and horizontal sides to go with the row fill.
            ProjectiveDraw(C, P1, P1.rect(), {QPoint(i1, 0), QPoint(W - i1, 0), QPoint(W, s), QPoint(0, s)},
                           face1);
            ProjectiveDraw(C, P2, P2.rect(), {QPoint(0, s), QPoint(W, s), QPoint(W - i2, H), QPoint(i2, H)},
                           face2);
        }
    }
}

// A wipe with a soft band in place of an edge. Each column or row gets a weight, and the frame is
// mixed from both pictures afresh at every step. The weights always fall from left to right or top
// to bottom; the opposite directions run the progress backwards and swap the pictures.
void TIETransitionEffects::SoftWipe(int p)
{
    const int W = FWidth, H = FHeight;
    const bool horizontal = Transition == iettSoftWipeFromLeft || Transition == iettSoftWipeFromRight;
    const bool forward = Transition == iettSoftWipeFromLeft || Transition == iettSoftWipeFromTop;
    const int length = horizontal ? W : H;
    // Width of the band: an eighth of the length, or a quarter in the alternative look. It is 0
    // for lengths under 8 or 4 pixels, a case the loop treats separately because the weight
    // divides by it.
    const int b = length / (AlternativeTransitions ? 4 : 8);
    // The end of the band travels over the length plus the band itself, so the band enters and
    // leaves completely. With length 1920 and band 240, step 512 puts it at 1080.
    const int c = MulDiv(b + length, forward ? p : Unity - p, 1024);
    // Weight of the second picture for each column (or row), worked out once per frame; a frame too
    // small for a band gets a hard edge.
    FWeights.resize(size_t(length));
    for (int j = 0; j < length; ++j) {
        int w;
        if (b == 0)
            w = j < c ? Unity : 0;
        else
            w = j > c ? 0 : std::min(Unity, MulDiv(1024, c - j, b));
        // With c at 1080 and a band of 240, the weight is 1024 up to column 840, 512 at column 960
        // and 0 from column 1080 on. The cap of 1024 keeps it within the range BlendPixels
        // accepts.
        FWeights[size_t(j)] = uint16_t(w);
    }
    // B is the picture on the side with full weight, left or top: the incoming one when moving
    // forward, the outgoing one when moving back.
    const QImage &A = forward ? FFromBitmap : FToBitmap;
    const QImage &B = forward ? FToBitmap : FFromBitmap;
    // The weights fall from 1024 to 0 along the row: a copy of B, the band, and a copy of A.
    int bandFrom = 0, bandTo = horizontal ? W : 0;
    if (horizontal) {
        // Finds the first column that is not purely B and the end of the columns that are not
        // purely A. The second loop stops at bandFrom, so the band's width cannot become negative,
        // and each of the three parts may be empty.
        while (bandFrom < W && FWeights[size_t(bandFrom)] == Unity)
            ++bandFrom;
        while (bandTo > bandFrom && FWeights[size_t(bandTo - 1)] == 0)
            --bandTo;
    }
    for (int y = 0; y < H; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(RowOf(FCurrentBitmap, y));
        const auto *a = reinterpret_cast<const QRgb *>(RowOf(A, y));
        const auto *bRow = reinterpret_cast<const QRgb *>(RowOf(B, y));
        if (horizontal) {
            std::memcpy(dst, bRow, size_t(bandFrom) * 4);
            BlendPixels(dst + bandFrom, a + bandFrom, bRow + bandFrom, FWeights.data() + bandFrom,
                        bandTo - bandFrom);
            std::memcpy(dst + bandTo, a + bandTo, size_t(W - bandTo) * 4);
        } else {
            // In the vertical wipes a row has one weight, so the simpler blend with a constant
            // weight does.
            BlendBytes(reinterpret_cast<uchar *>(dst), reinterpret_cast<const uchar *>(a),
                       reinterpret_cast<const uchar *>(bRow), qsizetype(W) * 4, FWeights[size_t(y)]);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Pan and zoom

void TIETransitionEffects::DrawPanZoomWindow(QImage &target, const QRect &dest, const QImage &source,
                                             const QRect &window, int weight)
{
    // Only the window is scaled, straight from the source. A window more than twice the frame's size
    // is read from a halved copy of the source, made once, so that a moving picture does not
    // shimmer.
    const QImage *level = &source;
    // The window in the coordinates of the halved copy; it is halved together with the level
    // chosen below.
    QRect part = window;
    int halvings = 0;
    // A window of 8000 x 4500 for a 1920 x 1080 frame goes to 4000 x 2250 and then 2000 x 1125,
    // which is two halvings. The count stops at 8, and sides do not fall below 1.
    while ((part.width() > 2 * dest.width() || part.height() > 2 * dest.height()) && halvings < 8) {
        ++halvings;
        part = QRect(part.left() / 2, part.top() / 2, std::max(1, part.width() / 2),
                     std::max(1, part.height() / 2));
    }
    if (halvings > 0) {
        level = &PanZoomLevel(source, halvings);
        // Odd sizes are rounded down at each halving, and PanZoomLevel stops when a side reaches
        // 1, so the halved window can reach past the halved picture and is cut to it.
        part = part.intersected(level->rect());
    }
    // No scaling is needed and nothing shows through, so the pixels are copied exactly whatever
    // the filter.
    if (part.size() == dest.size() && weight >= Unity) {
        // An empty part also takes this way: StretchBlend draws nothing for it, and the resampling
        // below is spared an empty picture.
        CopyRect(target, dest.topLeft(), *level, part);
    } else if (PanZoomFilter == rfFastLinear || part.isEmpty()) {
        StretchBlend(target, dest, *level, part, weight);
    } else {
        // The other filters scale the window first; it is then laid over at its size.
        const QImage scaled = ResampleImage(level->copy(part).convertToFormat(QImage::Format_RGB32),
                                            dest.width(), dest.height(), PanZoomFilter);
        StretchBlend(target, dest, scaled, scaled.rect(), weight);
    }
}

// Returns the source halved the given number of times, from a single kept copy. The cache key of a
// QImage changes when its pixels do, so an edited source is noticed. The reference holds until a
// call with another source or level replaces the copy.
const QImage &TIETransitionEffects::PanZoomLevel(const QImage &source, int halvings)
{
    // Kept between frames: rebuilt only when the source or the level changes.
    if (FLevelKey != source.cacheKey() || FLevelHalvings != halvings || FLevel.isNull()) {
        QImage level = source.convertToFormat(QImage::Format_RGB32);
        // Halving in steps averages over all source pixels, which a single large reduction with a
        // small filter would not. It ends early once a side is 1 pixel, so the copy may be larger
        // than the count suggests.
        for (int i = 0; i < halvings && level.width() > 1 && level.height() > 1; ++i)
            level = level.scaled(level.width() / 2, level.height() / 2, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        FLevel = std::move(level);
        FLevelKey = source.cacheKey();
        FLevelHalvings = halvings;
    }
    return FLevel;
}

// Draws one frame of a camera move: the window between StartRect and EndRect is worked out,
// brought onto the picture, held to the direction of the motion and scaled into the frame, mixed
// with the previous frame when smoothing is on. Unlike the transitions it reads neither the
// outgoing nor the incoming picture.
void TIETransitionEffects::PanZoom(int p)
{
    const int FW = FWidth, FH = FHeight;
    if (FWorkBitmap.size() != QSize(FW, FH) || FWorkBitmap.format() != QImage::Format_RGB32)
        FWorkBitmap = NewFrame(FW, FH, false);
    // Without a target the source is an empty picture, so the window comes out empty and the frame
    // shows background.
    const QImage empty;
    const QImage &source = FTargetBitmap ? *FTargetBitmap : empty;
    const int W = source.width(), H = source.height();
    // The owner gets the first chance to paint the background into the work picture; without an
    // owner, or when it declines, the plain colour is used.
    auto fillBackground = [&] {
        if (!FOwner || !FOwner->PaintBackground(FWorkBitmap))
            FWorkBitmap.fill(Background());
    };

    // The window is worked out in 64 bits: a file may hold any 32-bit rectangle, and only the clamped
    // window, which lies on the picture, comes back to int.
    auto along = [p](int64_t s, int64_t e) { return Trunc(double(s) - p * (double(s) - double(e)) / Unity); };
    // Each edge moves on a straight line: a left edge going from 100 to 300 stands at 150 at step
    // 256. Width and height are taken from the cut-off edges, so they match the window's corners.
    int64_t x = along(StartRect.Left, EndRect.Left);
    int64_t y = along(StartRect.Top, EndRect.Top);
    int64_t w = along(StartRect.Right, EndRect.Right) - x;
    int64_t h = along(StartRect.Bottom, EndRect.Bottom) - y;

    // Set when the window had to be changed to lie on the picture. Its shape may then differ from
    // the frame's, so it is fitted with background around it instead of being stretched over the
    // whole frame.
    bool clipped = false;
    if (w <= 0 || h <= 0) {
        // A window without area (a project file may hold one) shows the whole picture.
        x = 0;
        y = 0;
        w = W;
        h = H;
        clipped = true;
    }
    auto keep = [&](int64_t &v, int64_t nv) {
        if (v != nv) {
            v = nv;
            clipped = true;
        }
    };
    // The size is cut to the picture before the far edge is tested, so W - w cannot be negative.
    // In a picture 4000 wide, a window of 1500 at 3000 is moved to 2500 with its width kept.
    if (x < 0)
        keep(x, 0);
    if (w > W)
        keep(w, W);
    if (x + w > W)
        keep(x, W - w);
    if (y < 0)
        keep(y, 0);
    if (h > H)
        keep(h, H);
    if (y + h > H)
        keep(y, H - h);
    // Now 0 <= x, x + w <= W and the same for y and h.
    const int X = int(x), Y = int(y), Wd = int(w), Ht = int(h);
    // The direction of each edge comes from the two rectangles, not from the last frames. It
    // decides below whether an edge may fall or rise.
    const bool towardsLeft = EndRect.Left < StartRect.Left, towardsTop = EndRect.Top < StartRect.Top;
    const bool rightIn = EndRect.Right < StartRect.Right, bottomIn = EndRect.Bottom < StartRect.Bottom;

    QRect dest(0, 0, FW, FH);
    if (clipped) {
        if (Wd > 0 && Ht > 0) {
            // Fitted inside the frame keeping its aspect ratio, centred both ways.
            const double scale = std::min(double(FW) / Wd, double(FH) / Ht);
            // A whole 1000 x 1000 picture in a 1920 x 1080 frame gets the scale 1.08 and a place
            // of 1080 x 1080 at column 420. A very long picture still gets at least one pixel each
            // way.
            const int dw = std::max(1, int(Round(Wd * scale)));
            const int dh = std::max(1, int(Round(Ht * scale)));
            dest = QRect((FW - dw) / 2, (FH - dh) / 2, dw, dh);
        }
        // The fitted picture covers part of the frame, so the background goes in first.
        fillBackground();
    }

    // Starts the record of held edges from this window. Zero in FMinLeft or FMaxRight counts as no
    // record yet, which is how SetSize leaves them, and a clipped window makes no use of earlier
    // edges.
    if (p == 0 || FFirstStep || FMinLeft == 0 || FMaxRight == 0 || clipped) {
        FMinLeft = FMaxLeft = X;
        FMinTop = FMaxTop = Y;
        FMinRight = FMaxRight = X + Wd;
        FMinBottom = FMaxBottom = Y + Ht;
    }
    // No edge moves back against the direction of the motion.
    const int left = towardsLeft ? std::min(X, FMinLeft) : std::max(X, FMaxLeft);
    const int top = towardsTop ? std::min(Y, FMinTop) : std::max(Y, FMaxTop);
    // Measured from the held left edge, so when the left edge is kept back the right one moves
    // with it and the width stays, unless the right edge is held too.
    const int right = rightIn ? std::min(left + Wd, FMinRight) : std::max(left + Wd, FMaxRight);
    // Right and bottom name the first column and row outside the window, while a QRect made from
    // two points includes both, hence the - 1 below.
    const int bottom = bottomIn ? std::min(top + Ht, FMinBottom) : std::max(top + Ht, FMaxBottom);

    // The held edges can reach past the picture; the window is kept on it.
    const QRect window = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(source.rect());
    // The end is drawn exactly: the view goes on showing it once the run is over.
    const bool blend = !(p == 0 || p >= Unity || FFirstStep || Smoothing < 1 || Smoothing > 254);
    // Smoothing from 1 to 254 becomes the weight of the new window: 128 gives 514 of 1024, so
    // about half of the previous frame shows through. Lower values leave longer trails.
    const int weight = blend ? MulDiv(Smoothing, Unity, 255) : Unity;
    // With smoothing the window is blended right into the current frame. Without it the work
    // picture is drawn and exchanged with the current frame, which moves no pixels and leaves the
    // old frame as the next work picture.
    if (!clipped && !window.isEmpty()) {
        // The window fills the frame: scaled straight from the source into the frame, laid over the
        // previous one when smoothing.
        DrawPanZoomWindow(blend ? FCurrentBitmap : FWorkBitmap, dest, source, window, weight);
        if (!blend)
            std::swap(FCurrentBitmap, FWorkBitmap);
    } else {
        // Here the frame is composed in the work picture first, at full weight, because the
        // background around the window has to take part in the smoothing as well.
        if (window.isEmpty())
            fillBackground();
        else
            DrawPanZoomWindow(FWorkBitmap, dest, source, window, Unity);
        if (!blend) {
            std::swap(FCurrentBitmap, FWorkBitmap);
        } else {
            // Lays the finished work frame over the previous one row by row; the frame is both
            // source and target, which BlendBytes allows.
            for (int row = 0; row < FH; ++row) {
                uchar *c = RowOf(FCurrentBitmap, row);
                BlendBytes(c, c, RowOf(std::as_const(FWorkBitmap), row), qsizetype(FW) * 4, weight);
            }
        }
    }

    // The edges as drawn, after holding, are recorded for the next frame. Both the lowest and the
    // highest are kept, since which one is needed depends on the direction of each edge.
    FMinLeft = std::min(FMinLeft, left);
    FMaxLeft = std::max(FMaxLeft, left);
    FMinTop = std::min(FMinTop, top);
    FMaxTop = std::max(FMaxTop, top);
    FMinRight = std::min(FMinRight, right);
    FMaxRight = std::max(FMaxRight, right);
    FMinBottom = std::min(FMinBottom, bottom);
    FMaxBottom = std::max(FMaxBottom, bottom);
}

} // namespace vtl
