# Makes the recordings the archive's media tests read, with ffmpeg (an
# independent encoder), and ffprobe's facts of each as the reference:
#   pal_mpeg2.mpg    MPEG-2 program stream, 720x576 25 fps, Layer II
#   ntsc_mpeg1.mpg   MPEG-1 system stream, 352x240 29.97 fps, Layer II
#   mpeg1_ps2.mpg    MPEG-1 video in an MPEG-2 program stream, 352x288 25 fps
#   clip.avi         Motion JPEG in AVI, 176x144 25 fps
#   still.mpg        one still picture for 2 s, MPEG-1 352x288 25 fps;
#                    still.bgr its first picture as ffmpeg decodes it, 24-bit
#                    blue-green-red, bottom row first
#   <name>.probe     ffprobe's key=value lines (width, height, r_frame_rate,
#                    duration of the format, size)
# Run with -DOUT=<folder>.
file(MAKE_DIRECTORY ${OUT})
set(audio -f lavfi -i sine=frequency=440:sample_rate=48000 -c:a mp2 -b:a 192k)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()
function(probe name)
  execute_process(COMMAND ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate
                          -show_entries format=duration,size -of default=nw=1 ${OUT}/${name}
                  OUTPUT_FILE ${OUT}/${name}.probe RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "ffprobe could not read ${name}")
  endif()
endfunction()

run(ffmpeg -v error -y -f lavfi -i testsrc=size=720x576:rate=25 ${audio} -t 2 -c:v mpeg2video -q:v 4 -g 12 -f vob ${OUT}/pal_mpeg2.mpg)
run(ffmpeg -v error -y -f lavfi -i testsrc=size=352x240:rate=30000/1001 ${audio} -t 2 -c:v mpeg1video -q:v 4 -g 15 -f mpeg ${OUT}/ntsc_mpeg1.mpg)
run(ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25 ${audio} -t 2 -c:v mpeg1video -q:v 4 -g 12 -f vob ${OUT}/mpeg1_ps2.mpg)
run(ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=25 -t 2 -c:v mjpeg -q:v 5 ${OUT}/clip.avi)
run(ffmpeg -v error -y -f lavfi -i testsrc=size=352x288:rate=25 -frames:v 1 ${OUT}/still.png)
run(ffmpeg -v error -y -loop 1 -i ${OUT}/still.png ${audio} -t 2 -r 25 -pix_fmt yuv420p -c:v mpeg1video -q:v 2 -g 12 -f mpeg ${OUT}/still.mpg)
run(ffmpeg -v error -y -i ${OUT}/still.mpg -frames:v 1 -vf vflip -f rawvideo -pix_fmt bgr24 ${OUT}/still.bgr)
foreach(name pal_mpeg2.mpg ntsc_mpeg1.mpg mpeg1_ps2.mpg clip.avi still.mpg)
  probe(${name})
endforeach()
