// The canvas's backing store. SDL sizes it at the page's CSS size times the pixel ratio
// this returns (and scales touches and clicks by the same). A phone's own ratio of 3
// would ask for 1170 x 2532 pixels at 390 x 844 CSS pixels: nine times the pixels to
// fill each frame for a picture a person cannot tell from one at 2. Up to two device
// pixels per CSS pixel keeps text and edges sharp at a little under half the cost.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(window.devicePixelRatio || 1, 2);
  },
});
