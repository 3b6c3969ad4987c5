# Compiler and linker settings of the browser build, shared by every target.
#
# VM_WEB_SIMD: wasm SIMD (the rasteriser's SSE4.1 kernels map onto it); a browser without it
#   cannot load such a module, so the page falls back to a build without.
# VM_WEB_THREADS: pthreads over SharedArrayBuffer, which browsers give only to a page served
#   cross-origin isolated; the page picks the single-threaded build otherwise.
option(VM_WEB_SIMD "Use wasm SIMD in the browser build" ON)
option(VM_WEB_THREADS "Use threads in the browser build" OFF)

# The browser's own exceptions: emscripten's JavaScript ones route every call that may throw
# inside a scope with cleanups through JavaScript, which costs the rasteriser a tenth of a frame.
target_compile_options(vm_options INTERFACE -fwasm-exceptions)
target_link_options(vm_options INTERFACE -fwasm-exceptions)
if(VM_WEB_SIMD)
  target_compile_options(vm_options INTERFACE -msimd128 -msse4.1)
endif()
if(VM_WEB_THREADS)
  target_compile_options(vm_options INTERFACE -pthread)
  target_link_options(vm_options INTERFACE -pthread)
endif()
