// The driver's code generator, timed from a preloaded shim: llvmpipe builds a
// shader variant with LLVM's optimisation passes and MCJIT's machine-code
// emission, and each wrapper here times one such call. Included once, by a
// shim that defines first:
//   jit_clock()    its clock reading, in the shim's own unit
//   count_jit(t0)  adds one call begun at jit_clock() reading t0 to its figures
//   real(name)     the next definition of a symbol (dlsym(RTLD_NEXT, name))
#pragma once

extern "C" int LLVMRunPassManager(void *passes, void *module)
{
    typedef int (*Run)(void *, void *);
    static Run run = (Run)real("LLVMRunPassManager");
    auto t0 = jit_clock();
    int result = run(passes, module);
    count_jit(t0);
    return result;
}

extern "C" void *LLVMRunPasses(void *module, const char *passes, void *machine, void *options)
{
    typedef void *(*Run)(void *, const char *, void *, void *);
    static Run run = (Run)real("LLVMRunPasses");
    auto t0 = jit_clock();
    void *result = run(module, passes, machine, options);
    count_jit(t0);
    return result;
}

// MCJIT emits a module's machine code at the first address asked of it.
extern "C" void *LLVMGetPointerToGlobal(void *engine, void *global)
{
    typedef void *(*Get)(void *, void *);
    static Get get = (Get)real("LLVMGetPointerToGlobal");
    auto t0 = jit_clock();
    void *result = get(engine, global);
    count_jit(t0);
    return result;
}
