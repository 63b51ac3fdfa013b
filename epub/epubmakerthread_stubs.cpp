// TEMPORARY STUBS: stand-ins for the closing stages that other files provide;
// each is removed as soon as its real definition lands.
#include "epubmakerthread.h"

