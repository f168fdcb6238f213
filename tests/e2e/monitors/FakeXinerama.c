/* A stand-in for the X library's Xinerama client part, for the two-monitor test: Xvfb places every
 * screen of a Xinerama server at the origin (so the second one mirrors the first), but Wine's display
 * driver takes its monitors from these four calls. The monitors come from LR_FAKE_MONITORS,
 * "x y width height" per monitor separated by ';', the first one primary. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
  int screen_number;
  short x_org, y_org, width, height;
} FakeScreenInfo;

int XineramaQueryExtension(void* display, int* eventBase, int* errorBase) {
  (void)display;
  *eventBase = 0;
  *errorBase = 0;
  return 1;
}

int XineramaQueryVersion(void* display, int* major, int* minor) {
  (void)display;
  *major = 1;
  *minor = 1;
  return 1;
}

int XineramaIsActive(void* display) {
  (void)display;
  return 1;
}

FakeScreenInfo* XineramaQueryScreens(void* display, int* count) {
  (void)display;
  const char* text = getenv("LR_FAKE_MONITORS");
  FakeScreenInfo* screens = calloc(16, sizeof *screens);
  int n = 0;
  while (screens && text && *text && n < 16) {
    int x, y, w, h;
    if (sscanf(text, "%d %d %d %d", &x, &y, &w, &h) != 4) break;
    screens[n] = (FakeScreenInfo){n, (short)x, (short)y, (short)w, (short)h};
    ++n;
    text = strchr(text, ';');
    if (!text) break;
    ++text;
  }
  *count = n;
  return screens;
}
