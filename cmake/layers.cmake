# The folders of Tavu by layer, from the bottom up. A folder may include from
# its own layer and the layers below it, never from one above: the build gives
# each engine layer a library that links only the layer below, and the
# "layers" test (checklayers.cmake) fails on an include that reaches upwards.
#   base     records, shared rules and platform stand-ins
#   readers  the manuscript readers and the drawing renderer
#   book     the job, the conversion run and the page writers
#   top      the programs and the desktop program's models
set(TAVU_LAYERS base readers book top)
set(TAVU_LAYER_base platform document)
set(TAVU_LAYER_readers reader word word/figure drawing)
set(TAVU_LAYER_book job epub pages)
set(TAVU_LAYER_top cli models gui)

# The engine: every layer but the top one.
set(TAVU_ENGINE_LAYERS base readers book)
