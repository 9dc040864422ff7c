# Makes the streams the playback tests play, with ffmpeg (an independent
# encoder), and ffmpeg's own decode of each as the reference:
#   mpeg1.mpg  MPEG-1 system stream, 176x144 25 fps, Layer II 44.1 kHz stereo
#   mpeg2.mpg  MPEG-2 program stream, 352x288 25 fps interlaced coding (field
#              DCT, alternate scan), Layer II 48 kHz stereo
#   <name>.yuv the pictures (4:2:0 planes), <name>.pcm the sound (s16le),
#   <name>.bgr the pictures as 24-bit blue-green-red, bottom row first
# Run with -DOUT=<folder>.
file(MAKE_DIRECTORY ${OUT})
set(common -v error -y -f lavfi -i testsrc=size=SIZE:rate=25 -f lavfi -i sine=frequency=440:sample_rate=RATE -t 2)
function(make name size rate)
  string(REPLACE SIZE ${size} args "${common}")
  string(REPLACE RATE ${rate} args "${args}")
  execute_process(COMMAND ffmpeg ${args} ${ARGN} -c:a mp2 -b:a 192k -ar ${rate} ${OUT}/${name}.mpg RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${name}.mpg")
  endif()
  execute_process(COMMAND ffmpeg -v error -y -i ${OUT}/${name}.mpg -map 0:v -f rawvideo -pix_fmt yuv420p ${OUT}/${name}.yuv
                          -map 0:a -f s16le ${OUT}/${name}.pcm
                          -map 0:v -vf vflip -f rawvideo -pix_fmt bgr24 ${OUT}/${name}.bgr RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not decode ${name}.mpg")
  endif()
endfunction()
make(mpeg1 176x144 44100 -c:v mpeg1video -q:v 3 -g 12 -bf 2 -f mpeg)
make(mpeg2 352x288 48000 -c:v mpeg2video -q:v 3 -g 12 -bf 2 -flags +ildct+ilme -alternate_scan 1 -top 1 -f vob)
