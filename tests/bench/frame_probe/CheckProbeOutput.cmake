# Runs the frame probe briefly (cmake -P, with EMULATOR and PROBE set) and checks its JSON figures:
# every figure is a number, frames were presented, and the figures agree with each other. With
# DIALOG set it probes the settings dialog's preview, more briefly still (the dialog takes longer to
# open than the window).
if(DIALOG)
  set(run_kind dialog)
  set(run_options --dialog --seconds 1 --warmup 0)
  set(min_sampled_milli 500)
  set(expected_width 312)
  set(expected_height 234)
else()
  set(run_kind window)
  set(run_options --seconds 3 --warmup 1)
  set(min_sampled_milli 2000)
  set(expected_width 640)
  set(expected_height 480)
endif()
execute_process(COMMAND ${EMULATOR} ${PROBE} ${run_options} --json --close-others
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe failed (${rc}): ${err}${out}")
endif()
string(JSON type ERROR_VARIABLE json_error TYPE "${out}")
if(json_error OR NOT type STREQUAL "OBJECT")
  message(FATAL_ERROR "not a JSON object: ${out}")
endif()
foreach(name frames seconds fps median_ms p95_ms min_ms max_ms cpu_ms_per_frame cpu_percent_of_core
             fish client_width client_height samples pixels_per_frame cpu_ms_per_frame_per_megapixel
             shown_seconds open_seconds)
  string(JSON value ERROR_VARIABLE json_error GET "${out}" ${name})
  string(JSON type ERROR_VARIABLE json_error2 TYPE "${out}" ${name})
  if(json_error OR json_error2 OR NOT type STREQUAL "NUMBER")
    message(FATAL_ERROR "figure ${name} missing or not a number: ${out}")
  endif()
  set(${name} ${value})
endforeach()
message(STATUS "${out}")

# Numbers as CMake computes with them: integers only, so each figure x 1000 (to_milli), the fraction
# cut after three digits. string(JSON) gives numbers back in its own notation (2.9710000000000001).
macro(to_milli var)
  if(NOT ${var} MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "${var} is not a plain positive decimal: ${${var}}")
  endif()
  set(fraction "${CMAKE_MATCH_3}000")
  string(SUBSTRING "${fraction}" 0 3 fraction)
  set(${var}_milli "${CMAKE_MATCH_1}${fraction}")
endmacro()
foreach(name seconds median_ms p95_ms min_ms max_ms fps cpu_ms_per_frame cpu_ms_per_frame_per_megapixel
             shown_seconds open_seconds)
  to_milli(${name})
endforeach()

string(JSON run GET "${out}" run)
if(NOT run STREQUAL run_kind)
  message(FATAL_ERROR "a ${run} run where a ${run_kind} run was asked for: ${out}")
endif()
string(JSON cpu_known GET "${out}" cpu_known)
if(NOT cpu_known OR NOT cpu_ms_per_frame GREATER 0)
  message(FATAL_ERROR "no processor time for the frames: ${out}")
endif()
if(NOT fish GREATER 0)
  message(FATAL_ERROR "the default scene reports no fish: ${out}")
endif()
if(NOT frames GREATER 0)
  message(FATAL_ERROR "no frames presented: ${out}")
endif()
if(NOT client_width EQUAL expected_width OR NOT client_height EQUAL expected_height)
  message(FATAL_ERROR "not the ${expected_width} x ${expected_height} area the probe asked for: "
                      "${client_width} x ${client_height}")
endif()
math(EXPR area "${client_width} * ${client_height}")
if(NOT pixels_per_frame EQUAL area)
  message(FATAL_ERROR "${pixels_per_frame} pixels a frame in a ${client_width} x ${client_height} area")
endif()
# Per megapixel is per frame scaled by the pixels: (ms per frame) x 10^6 / pixels, within rounding of
# the printed figures (1 %, and 2 thousandths for tiny values).
math(EXPR per_megapixel_milli "${cpu_ms_per_frame_milli} * 1000000 / ${pixels_per_frame}")
math(EXPR difference "${per_megapixel_milli} - ${cpu_ms_per_frame_per_megapixel_milli}")
math(EXPR tolerance "${per_megapixel_milli} / 100 + 2")
if(difference GREATER tolerance OR difference LESS -${tolerance})
  message(FATAL_ERROR "${cpu_ms_per_frame_per_megapixel} ms per megapixel does not follow from "
                      "${cpu_ms_per_frame} ms per frame over ${pixels_per_frame} pixels")
endif()
# The window is shown before its first frame, and both within the start timeout.
if(shown_seconds_milli LESS_EQUAL 0 OR open_seconds_milli LESS shown_seconds_milli
   OR open_seconds_milli GREATER 30000)
  message(FATAL_ERROR "open times out of order (0 < shown <= first frame <= 30 s): ${out}")
endif()
if(seconds_milli LESS min_sampled_milli)
  message(FATAL_ERROR "the probe (${run_options}) sampled only ${seconds} s")
endif()
if(median_ms_milli LESS_EQUAL 0 OR p95_ms_milli LESS median_ms_milli OR max_ms_milli LESS p95_ms_milli
   OR median_ms_milli LESS min_ms_milli)
  message(FATAL_ERROR "frame times out of order (min <= median <= p95 <= max): ${out}")
endif()
# Frames per second and the median frame time describe the same run: fps x median within a factor
# of two of one second (a skewed run still passes; a mix-up of units does not). Both are scaled by
# 1000, so the product is fps x median in milliseconds: about 1000.
math(EXPR product "${fps_milli} * ${median_ms_milli} / 1000000")
if(product LESS 500 OR product GREATER 2000)
  message(FATAL_ERROR "fps ${fps} and median ${median_ms} ms do not belong together")
endif()
