// The system calls the browser has no counterpart for, answered as a system without them
// would: no processes to start (the desktop's file opener, never asked for in the page) and
// no alternate signal stack (the monkey's crash report runs on the normal one).
mergeInto(LibraryManager.library, {
  posix_spawnp: function () {
    return 38;  // ENOSYS: returned, as posix_spawn reports errors
  },
  sigaltstack__deps: ['$setErrNo'],
  sigaltstack: function () {
    setErrNo(38);
    return -1;
  },
});
