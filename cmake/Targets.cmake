# Collects the .cpp files of a folder tree; new files are picked up on the next build.
function(torvik_glob_sources out dir)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
