"use strict";

// Probes the address that failed and goes back to it as soon as anything answers there.
(function () {
  // The app host, written in when the shell is built.
  const DEFAULT = "@APP_HOST@";
  const LONGEST_WAIT = 30;

  // Only http and https addresses are followed; anything else leads back to the app host.
  function target() {
    const value = new URLSearchParams(location.search).get("retry");
    if (!value) {
      return DEFAULT;
    }
    let url;
    try {
      url = new URL(value);
    } catch {
      return DEFAULT;
    }
    return url.protocol === "https:" || url.protocol === "http:" ? url.href : DEFAULT;
  }

  const address = target();
  const next = document.getElementById("next");
  let wait = 2;
  let timer = null;

  function schedule() {
    next.textContent = `Trying again in ${wait} s`;
    timer = setTimeout(probe, wait * 1000);
    wait = Math.min(wait * 2, LONGEST_WAIT);
  }

  function probe() {
    clearTimeout(timer);
    timer = null;
    next.textContent = "Trying…";
    // Any answer counts, a gateway error included: the main window decides again on arrival.
    fetch(address, { mode: "no-cors", cache: "no-store" }).then(
      () => location.replace(address),
      () => schedule());
  }

  document.getElementById("retry").addEventListener("click", () => {
    wait = 2;
    probe();
  });

  schedule();
})();
