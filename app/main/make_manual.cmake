# Writes the short English manual kiv_en.pdf (one page of text) to OUT:
#   cmake -DOUT=<file> -P make_manual.cmake
# The cross-reference table is computed from the objects' byte offsets.
set(lines
  "KIV - TV recording and video library"
  ""
  "VCR: live television from the capture card. Rec records into the"
  "film archive's Captured video shelf; Stop ends the recording."
  "Pause holds live television (time-shift); releasing it plays on"
  "from where it was paused. TS watches a running recording from behind."
  "File: plays video files from the play list."
  "Setup: devices, recording preset, language, theme and folders."
  "Timer: scheduled recordings, started by the KIV Launcher.")
set(text "BT /F1 12 Tf 56 780 Td 16 TL")
foreach(l IN LISTS lines)
  string(APPEND text " (${l}) '")
endforeach()
string(APPEND text " ET")
string(LENGTH "${text}" text_len)

set(objects
  "<< /Type /Catalog /Pages 2 0 R >>"
  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>"
  "<< /Length ${text_len} >>\nstream\n${text}\nendstream"
  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
set(pdf "%PDF-1.4\n")
set(offsets)
set(n 0)
foreach(o IN LISTS objects)
  math(EXPR n "${n} + 1")
  string(LENGTH "${pdf}" at)
  list(APPEND offsets ${at})
  string(APPEND pdf "${n} 0 obj\n${o}\nendobj\n")
endforeach()
string(LENGTH "${pdf}" xref_at)
math(EXPR count "${n} + 1")
string(APPEND pdf "xref\n0 ${count}\n0000000000 65535 f \n")
foreach(at IN LISTS offsets)
  string(LENGTH "${at}" digits)
  math(EXPR pad "10 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  string(APPEND pdf "${zeros}${at} 00000 n \n")
endforeach()
string(APPEND pdf "trailer\n<< /Size ${count} /Root 1 0 R >>\nstartxref\n${xref_at}\n%%EOF\n")
file(WRITE "${OUT}" "${pdf}")
