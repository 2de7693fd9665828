// Countdown overlay: counts down and then asks the host to shut down or restart; the buttons
// ask for the other actions at once. Kept a classic script on purpose: the host drives the page
// by evaluating "startCountdown('…')", which needs the functions in the global scope.

const { invoke } = window.__APPSHELL__.core;
const { listen } = window.__APPSHELL__.event;

const COUNTDOWN_SECONDS = 15;
const RADIUS = 70;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;
const PAUSE_MS = 2000;
const COPY = {
  shutdown: { title: "Your PC is shutting down", toggleLabel: "Restart" },
  restart: { title: "Your PC is restarting", toggleLabel: "Shut down" },
};

const titleEl = document.getElementById("title");
const ringEl = document.getElementById("ring");
const countEl = document.getElementById("count");
const avatarEl = document.querySelector(".avatar");
const toggleEl = document.getElementById("toggle-action");
const toggleLabelEl = toggleEl.querySelector(".toggle-label");
const hibernateEl = document.getElementById("hibernate");
const closeWindowsEl = document.getElementById("close-windows");
const freeSpaceEl = document.getElementById("free-space");

// One dash as long as the circle: shifting its offset uncovers the ring's used-up part.
ringEl.style.strokeDasharray = `${CIRCUMFERENCE} ${CIRCUMFERENCE}`;

let remaining = COUNTDOWN_SECONDS;
let intervalId = null;
let pauseTimeoutId = null;
let action = "shutdown";

// The host answers what it can; the page has nothing to show for a failure and never retries.
function send(command) {
  invoke(command).catch(() => {});
}

function applyAction(nextAction) {
  action = nextAction === "restart" ? "restart" : "shutdown";
  titleEl.textContent = COPY[action].title;
  toggleLabelEl.textContent = COPY[action].toggleLabel;
}

function updateRing() {
  ringEl.style.strokeDashoffset = String(CIRCUMFERENCE * (1 - remaining / COUNTDOWN_SECONDS));
  countEl.textContent = String(remaining);
}

function stopCountdown() {
  if (intervalId !== null) {
    clearInterval(intervalId);
    intervalId = null;
  }
  if (pauseTimeoutId !== null) {
    clearTimeout(pauseTimeoutId);
    pauseTimeoutId = null;
  }
}

function tick() {
  remaining -= 1;
  if (remaining <= 0) {
    stopCountdown();
    // The ring keeps its last fifteenth: the machine is going down, there is nothing to animate.
    countEl.textContent = "0";
    send(action === "restart" ? "confirm_restart" : "confirm_shutdown");
    return;
  }
  updateRing();
}

function startCountdown(nextAction) {
  if (nextAction !== undefined && nextAction !== null && nextAction !== "") {
    applyAction(nextAction);
  }
  stopCountdown();
  remaining = COUNTDOWN_SECONDS;
  updateRing();
  intervalId = setInterval(tick, 1000);
}

function pauseCountdownBriefly() {
  if (intervalId === null) {
    return;
  }
  clearInterval(intervalId);
  intervalId = null;
  // A fresh interval on resume: the part of a second before the pause is not counted.
  pauseTimeoutId = setTimeout(() => {
    pauseTimeoutId = null;
    intervalId = setInterval(tick, 1000);
  }, PAUSE_MS);
}

function cancel() {
  stopCountdown();
  remaining = COUNTDOWN_SECONDS;
  updateRing();
  send("cancel_shutdown");
}

function toggleActionNow() {
  const next = action === "restart" ? "shutdown" : "restart";
  applyAction(next);
  stopCountdown();
  countEl.textContent = "0";
  send(next === "restart" ? "confirm_restart" : "confirm_shutdown");
}

function shutdownNow() {
  stopCountdown();
  countEl.textContent = "0";
  send("confirm_shutdown");
}

function hibernateNow() {
  stopCountdown();
  send("confirm_hibernate");
}

function closeAllWindowsNow() {
  pauseCountdownBriefly();
  send("close_all_open_windows");
}

function freeUpSpaceNow() {
  cancel();
  send("free_up_space");
}

avatarEl.addEventListener("click", () => shutdownNow());
// The picture is the page's main action, so from the keyboard it acts as a button does: Enter as
// it goes down (once, however long it is held), Space as it comes up. Both go through the click,
// so a key can never do other than the pointer.
avatarEl.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && !event.repeat) {
    avatarEl.click();
  } else if (event.key === " ") {
    event.preventDefault();
  }
});
avatarEl.addEventListener("keyup", (event) => {
  if (event.key === " ") {
    avatarEl.click();
  }
});
toggleEl.addEventListener("click", () => toggleActionNow());
hibernateEl.addEventListener("click", () => hibernateNow());
closeWindowsEl.addEventListener("click", () => closeAllWindowsNow());
freeSpaceEl.addEventListener("click", () => freeUpSpaceNow());
window.addEventListener("keydown", (event) => {
  if (event.key === "Escape") {
    cancel();
  }
});

// Not awaited: the page counts down on its own from the first load, whether or not the host's
// first start reaches it before the listeners are in place.
listen("start-countdown", (event) => startCountdown(event.payload)).catch(() => {});
listen("cancel-countdown", () => stopCountdown()).catch(() => {});

startCountdown("shutdown");
